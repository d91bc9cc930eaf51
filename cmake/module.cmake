# The module's sources, one list for every build of it: Linux, Windows and
# the device.
#
# TAPMUX_MODULE_SOURCES: every source of the six subsystems and of the
# explanations, found from TAPMUX_ROOT (the repository's top folder).
get_filename_component(TAPMUX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(rescan CONFIGURE_DEPENDS)
if(CMAKE_SCRIPT_MODE_FILE)
  set(rescan "")
endif()
file(GLOB_RECURSE TAPMUX_MODULE_SOURCES ${rescan}
  ${TAPMUX_ROOT}/host/*.cpp ${TAPMUX_ROOT}/explain/*.cpp ${TAPMUX_ROOT}/config/*.cpp ${TAPMUX_ROOT}/hook/*.cpp
  ${TAPMUX_ROOT}/actions/*.cpp ${TAPMUX_ROOT}/control/*.cpp ${TAPMUX_ROOT}/device/*.cpp)

# Run as a script (cmake -P cmake/module.cmake), it prints the list, one
# source a line from the top folder, with the module's entry point: the
# device build's scripts take it from here.
if(CMAKE_SCRIPT_MODE_FILE)
  list(APPEND TAPMUX_MODULE_SOURCES ${TAPMUX_ROOT}/tapmux_entry.cpp)
  list(SORT TAPMUX_MODULE_SOURCES)
  foreach(source ${TAPMUX_MODULE_SOURCES})
    file(RELATIVE_PATH path ${TAPMUX_ROOT} ${source})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${path})
  endforeach()
endif()
