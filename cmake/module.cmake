# The module's sources, one list for every build of it (Linux, Windows, the
# device), and the function that makes a variant of its archive.
#
# TAPMUX_MODULE_SOURCES: every source of the six subsystems and of the
# explanations, found from TAPMUX_ROOT (the repository's top folder).
get_filename_component(TAPMUX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(GLOB_RECURSE TAPMUX_MODULE_SOURCES CONFIGURE_DEPENDS
  ${TAPMUX_ROOT}/host/*.cpp ${TAPMUX_ROOT}/config/*.cpp ${TAPMUX_ROOT}/hook/*.cpp
  ${TAPMUX_ROOT}/actions/*.cpp ${TAPMUX_ROOT}/control/*.cpp ${TAPMUX_ROOT}/device/*.cpp)
