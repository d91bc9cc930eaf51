# host_headers(TARGET HEADER): an interface library for a header-only library
# of the host that a tool includes by HEADER ("CLI/CLI.hpp", "toml++/toml.h").
# A native build finds it where the compiler looks anyway. A cross build
# takes the host's copy, seen on its own (never the rest of the host's
# include directory): a folder of the build tree with a link to HEADER's
# folder, included as a system directory so that its code is not held to
# the project's warnings.
function(host_headers target header)
  find_path(${target}_DIR ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(${target} INTERFACE)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  set(seen ${CMAKE_BINARY_DIR}/host-headers/${target})
  file(MAKE_DIRECTORY ${seen})
  file(CREATE_LINK ${${target}_DIR}/${folder} ${seen}/${folder} SYMBOLIC)
  target_include_directories(${target} SYSTEM INTERFACE ${seen})
endfunction()
