# Headers are reached only through the libraries a target links. Each library publishes its own
# folder (say engine/core) through a folder of the build that holds just that path, so
# `#include "engine/core/World.h"` compiles only in targets that link engine_core, directly or
# through a library that links it publicly. scripts/check-includes states which layer may
# include which.

# Publishes `folder` (relative to the source root) as the include path of `target`.
function(roadhaul_publish target folder)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(root "${CMAKE_BINARY_DIR}/include/${key}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()

# Every target of the tree publishes the folder it is defined in; the tests' executables also see
# the tests' shared fixtures.
function(roadhaul_publish_all dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${dir}")
  # libraries built from others' sources (the web build's) keep their own include paths
  if(folder MATCHES "^(\\.\\.|third_party)(/|$)")
    return()
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(folder MATCHES "^(tests|bench|fuzz)(/|$)")
      roadhaul_publish(${target} tests)
    endif()
    if(NOT folder MATCHES "^tests(/|$)")
      roadhaul_publish(${target} "${folder}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    roadhaul_publish_all("${sub}")
  endforeach()
endfunction()
