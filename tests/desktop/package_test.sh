#!/usr/bin/env bash
# Builds the Debian package as `cpack` does and checks what apt will read from it: the
# dependencies worked out from the program's libraries and the files it installs.
#   package_test.sh BUILD_DIR
set -uo pipefail

BUILD="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1); then
    cat "$OUT/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
DEB="$(ls "$OUT"/quorvelantis_*.deb 2>/dev/null | head -n1)"
[ -n "$DEB" ] || { echo "FAIL: no quorvelantis_*.deb in $(ls "$OUT")"; exit 1; }

depends="$(dpkg-deb -f "$DEB" Depends)"
for lib in libc6 libstdc++6 libwxgtk3.2-1 libwxbase3.2-1 libcairo2 wx3.2-i18n; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$lib" ||
        fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$DEB" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

files="$(dpkg-deb -c "$DEB" | awk '{print $NF}')"
for f in ./usr/bin/quorvelantis \
         ./usr/share/applications/de.quorvelantis.Quorvelantis.desktop \
         ./usr/share/metainfo/de.quorvelantis.Quorvelantis.metainfo.xml \
         ./usr/share/mime/packages/de.quorvelantis.Quorvelantis.xml \
         ./usr/share/icons/hicolor/scalable/apps/de.quorvelantis.Quorvelantis.svg \
         ./usr/share/icons/hicolor/48x48/apps/de.quorvelantis.Quorvelantis.png \
         ./usr/share/quorvelantis/examples/dipole_20m_E.nec; do
    echo "$files" | grep -qx "$f" || fail "package lacks $f"
done
# Only the prefix: a package writing into /usr/local or /home would be a bug.
if echo "$files" | grep -v '^\./$' | grep -vq '^\./usr/'; then
    fail "files outside /usr: $(echo "$files" | grep -v '^\./usr/')"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package $(basename "$DEB") OK"
