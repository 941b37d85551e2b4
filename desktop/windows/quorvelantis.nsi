; The Windows installer: a per-user installation that needs no administrator, with a
; Start-menu entry, "Öffnen mit" for project files and an uninstaller that takes all of it
; away again. Built by scripts/build-windows (stage "installer"), which defines
;   VERSION  the program's version, e.g. 0.9.0
;   FILES    the folder with everything to install (program, engine, fonts, catalogue, ...)
;   LISTS    the folder with files.nsh and unfiles.nsh, which install and remove exactly
;            the files in FILES
;   ICON     the program's icon (.ico)
;   OUTFILE  the installer to write
; and runs makensis on this file. /S installs silently, also for the uninstaller.

Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define APP "Quorvelantis"
!define PROGID "Quorvelantis.Projekt"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define SHORTCUT "$SMPROGRAMS\${APP}.lnk"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${APP}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${APP} ${VERSION} Installation"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Quorvelantis-Team"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvelantis.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section "Install"
    SetShellVarContext current
    !include "${LISTS}/files.nsh"
    File "/oname=$INSTDIR\quorvelantis.ico" "${ICON}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\quorvelantis.exe" "" "$INSTDIR\quorvelantis.ico" 0

    ; "Öffnen mit" for project files: a ProgID offered for .xml, which leaves .xml's own
    ; default program as it is.
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "${APP}-Projekt"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\quorvelantis.ico"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\quorvelantis.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.xml\OpenWithProgids" "${PROGID}" ""
    WriteRegStr HKCU "Software\Classes\Applications\quorvelantis.exe" "FriendlyAppName" "${APP}"
    WriteRegStr HKCU "Software\Classes\Applications\quorvelantis.exe\SupportedTypes" ".xml" ""
    WriteRegStr HKCU "Software\Classes\Applications\quorvelantis.exe\shell\open\command" "" '"$INSTDIR\quorvelantis.exe" "%1"'

    ; The entry in the system's list of installed programs.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvelantis.ico"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorvelantis-Team"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; Explorer picks up the new file type at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; File by file, never the whole folder: the user may have chosen one that holds more.
    !include "${LISTS}/unfiles.nsh"
    Delete "$INSTDIR\quorvelantis.ico"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"

    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.xml\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty HKCU "Software\Classes\.xml\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.xml"
    DeleteRegKey HKCU "Software\Classes\Applications\quorvelantis.exe"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
