# Every file in resources/ becomes a byte array in a generated source, looked up by
# its base name (e.g. resources/envIcon.svg -> "envIcon"): the icons, the splash image
# and the demo project, so that the installed program needs no file beside it.
file(GLOB QV_RESOURCE_FILES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/resources/*.svg ${CMAKE_SOURCE_DIR}/resources/*.png
     ${CMAKE_SOURCE_DIR}/resources/*.xml ${CMAKE_SOURCE_DIR}/resources/*.html)
set(QV_RESOURCE_CPP ${CMAKE_BINARY_DIR}/generated/resources_data.cpp)
add_custom_command(
  OUTPUT ${QV_RESOURCE_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${QV_RESOURCE_CPP} -DFILES="${QV_RESOURCE_FILES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
  DEPENDS ${QV_RESOURCE_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
  COMMENT "Embedding resources")
set(QV_RESOURCE_SOURCES ${QV_RESOURCE_CPP})
