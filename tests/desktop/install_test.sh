#!/usr/bin/env bash
# Installs the build into a temporary root and checks what a desktop reads from it:
# the menu entry, the software-centre description, the project file type and the icons.
#   install_test.sh BUILD_DIR
set -uo pipefail

BUILD="$1"
APP=de.quorvelantis.Quorvelantis
ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$ROOT/install.log" 2>&1; then
    cat "$ROOT/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
# DESTDIR is honoured: nothing outside it, everything under the prefix.
grep -q "Installing: $ROOT/usr/bin/quorvelantis" "$ROOT/install.log" || fail "program not installed under DESTDIR"
if grep -v "$ROOT/usr/" "$ROOT/install.log" | grep -q "Installing:"; then
    fail "files installed outside DESTDIR/prefix"
fi

SHARE="$ROOT/usr/share"
DESKTOP="$SHARE/applications/$APP.desktop"
METAINFO="$SHARE/metainfo/$APP.metainfo.xml"
MIME="$SHARE/mime/packages/$APP.xml"
for f in "$ROOT/usr/bin/quorvelantis" "$DESKTOP" "$METAINFO" "$MIME" \
         "$SHARE/icons/hicolor/scalable/apps/$APP.svg" "$SHARE/doc/quorvelantis/anleitung.html"; do
    [ -s "$f" ] || fail "missing $f"
done
[ -x "$ROOT/usr/bin/quorvelantis" ] || fail "program not executable"
# The example decks the guide names, beside the program's data.
for deck in dipole_20m_E groundplane_10m_E inv_v_40m_E; do
    grep -q '^EN' "$SHARE/quorvelantis/examples/$deck.nec" 2>/dev/null ||
        fail "example deck $deck.nec missing or cut short"
done

desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$ROOT/usr" || fail "appstreamcli validate-tree"

# The entry starts the installed program with the file it is given, shows an installed
# icon and offers itself for the type the MIME file declares.
grep -qx 'Exec=quorvelantis %f' "$DESKTOP" || fail "Exec line"
grep -qx "Icon=$APP" "$DESKTOP" || fail "Icon line"
grep -qx 'MimeType=application/x-quorvelantis-project;' "$DESKTOP" || fail "MimeType line"

for size in 16 22 24 32 48 64 128 256; do
    png="$SHARE/icons/hicolor/${size}x${size}/apps/$APP.png"
    if [ ! -f "$png" ]; then
        fail "missing icon $png"
    elif ! file -b "$png" | grep -q "PNG image data, $size x $size,"; then
        fail "icon $png is not a $size pixel PNG: $(file -b "$png")"
    fi
done

# The MIME file parses into a database in which the type is known by its root element
# and by its first bytes, while other XML files keep their own type.
MIMEDB="$ROOT/mimedb"
mkdir -p "$MIMEDB/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$MIME" "$MIMEDB/mime/packages/"
if ! XDG_DATA_HOME="$MIMEDB" XDG_DATA_DIRS="$MIMEDB" update-mime-database "$MIMEDB/mime" 2>"$ROOT/mime.log" || [ -s "$ROOT/mime.log" ]; then
    cat "$ROOT/mime.log"
    fail "update-mime-database"
fi
grep -q 'QUORVELANTIS-DATA application/x-quorvelantis-project' "$MIMEDB/mime/XMLnamespaces" ||
    fail "root element not registered: $(cat "$MIMEDB/mime/XMLnamespaces")"
mkdir -p "$ROOT/files"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<QUORVELANTIS-DATA>\n</QUORVELANTIS-DATA>\n' >"$ROOT/files/projekt"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<andere-daten/>\n' >"$ROOT/files/andere.xml"
guess() { XDG_DATA_HOME="$MIMEDB" XDG_DATA_DIRS="$MIMEDB" gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'; }
[ "$(guess "$ROOT/files/projekt")" = application/x-quorvelantis-project ] ||
    fail "project without extension detected as $(guess "$ROOT/files/projekt")"
[ "$(guess "$ROOT/files/andere.xml")" = application/xml ] ||
    fail "other XML detected as $(guess "$ROOT/files/andere.xml")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree OK"
