# Debian's wxWidgets has no CMake package config: wrap FindwxWidgets' variables in
# one INTERFACE target per component set.
function(qv_wx_target name)
  set(wxWidgets_USE_LIBS)
  find_package(wxWidgets REQUIRED COMPONENTS ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

qv_wx_target(wx_base base)
qv_wx_target(wx_xml xml base)
if(QV_BUILD_GUI)
  qv_wx_target(wx_gui core base adv xml net html)
endif()
