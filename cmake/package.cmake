# `cpack` in the build folder makes a Debian package of what `cmake --install` installs.
# Its dependencies are worked out from the program's libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvelantis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvelantis-Team <quorvelantis@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Anzeige ortsfester Amateurfunkanlagen nach BEMFV")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvelantis liest Nahfeldergebnisse von NEC2, bewertet sie nach den ICNIRP-\n\
Referenzwerten, berechnet Sicherheitsabstände und druckt die Anzeige an die\n\
Bundesnetzagentur ausgefüllt oder speichert sie als PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# wxWidgets' German texts (stock buttons, its own dialogs) are not in its libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS wx3.2-i18n)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS nec2c)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
