# The Windows program's icon and resources. The icon is drawn from the same SVG as on Linux,
# in the sizes Windows asks for, and packed into one .ico; wxWidgets' resource compiler
# command brings its include folders and definitions.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --rescomp
                OUTPUT_VARIABLE QV_WX_RESCOMP OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(QV_WX_RESCOMP UNIX_COMMAND "${QV_WX_RESCOMP}")
if(NOT QV_WX_RESCOMP)
  message(FATAL_ERROR "wx-config --rescomp gave no resource compiler")
endif()

set(QV_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/mainIcon.svg)
set(QV_WINDOWS_ICON ${CMAKE_BINARY_DIR}/quorvelantis.ico)
set(QV_WINDOWS_ICON_PNGS)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio
                             --output=${png} ${QV_ICON_SVG}
                     DEPENDS ${QV_ICON_SVG} VERBATIM)
  list(APPEND QV_WINDOWS_ICON_PNGS ${png})
endforeach()
add_custom_command(OUTPUT ${QV_WINDOWS_ICON}
                   COMMAND ${ICOTOOL} --create --output=${QV_WINDOWS_ICON} ${QV_WINDOWS_ICON_PNGS}
                   DEPENDS ${QV_WINDOWS_ICON_PNGS} VERBATIM)

set(QV_WINDOWS_RC ${CMAKE_SOURCE_DIR}/desktop/windows/quorvelantis.rc)
set(QV_WINDOWS_RES ${CMAKE_BINARY_DIR}/quorvelantis_rc.o)
add_custom_command(OUTPUT ${QV_WINDOWS_RES}
                   COMMAND ${QV_WX_RESCOMP} --include-dir ${CMAKE_BINARY_DIR} -O coff
                           -i ${QV_WINDOWS_RC} -o ${QV_WINDOWS_RES}
                   DEPENDS ${QV_WINDOWS_RC} ${QV_WINDOWS_ICON} VERBATIM)
set_source_files_properties(${QV_WINDOWS_RES} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
set(QV_WINDOWS_RESOURCES ${QV_WINDOWS_RES})
