# The web build (Emscripten): the same targets as the desktop's, from what needs no download.
# Bullet and Dear ImGui are compiled from third_party/ under the names Debian's packages have on
# the desktop; glm, nlohmann-json and CLI11 are Debian's headers; no threads. Included in place of
# the desktop's find_package calls.

if(ROADHAUL_SANITIZE OR ROADHAUL_FUZZ)
  message(FATAL_ERROR "the web build takes no sanitizers and no fuzzers")
endif()

# Programs and tests run by node itself: emcmake's emulator line adds a flag that Node.js 20 refuses.
find_program(ROADHAUL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ROADHAUL_NODE}")
# Emscripten's linker runs Debian's node-acorn, which a Node.js from outside Debian does not look for.
execute_process(COMMAND "${ROADHAUL_NODE}" -e "require('acorn')" RESULT_VARIABLE no_acorn OUTPUT_QUIET ERROR_QUIET)
if(no_acorn AND EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

# The header-only libraries, seen through a folder that holds just them: /usr/include itself would
# put the host's C library before Emscripten's.
set(roadhaul_web_headers "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${roadhaul_web_headers}")
foreach(name glm nlohmann CLI)
  if(NOT EXISTS "/usr/include/${name}")
    message(FATAL_ERROR "the web build needs Debian's headers in /usr/include/${name} (scripts/setup)")
  endif()
  if(NOT EXISTS "${roadhaul_web_headers}/${name}")
    file(CREATE_LINK "/usr/include/${name}" "${roadhaul_web_headers}/${name}" SYMBOLIC)
  endif()
endforeach()
foreach(target glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  string(MAKE_C_IDENTIFIER "${target}" key)
  add_library(roadhaul_web_${key} INTERFACE)
  target_include_directories(roadhaul_web_${key} SYSTEM INTERFACE "${roadhaul_web_headers}")
  add_library(${target} ALIAS roadhaul_web_${key})
endforeach()

# One thread: std::mutex is free, and whatever would start a thread runs on the caller's.
add_library(roadhaul_web_threads INTERFACE)
add_library(Threads::Threads ALIAS roadhaul_web_threads)

# the game's failures are exceptions it catches (engine::Result at the edges, a hook's throw logged)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sUSE_PTHREADS=0)

add_subdirectory(third_party)
add_library(PkgConfig::BULLET ALIAS bullet)
add_library(PkgConfig::IMGUI ALIAS imgui)


# googletest from Debian's sources, built for wasm with the rest; the tests run under node.
if(ROADHAUL_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(lib gtest gmock gtest_main)
    target_compile_options(${lib} PRIVATE -w)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# A program run by node: the real disk through NODERAWFS (content, scenario files, data folders),
# the process's environment, and main's exit code as the process's.
function(roadhaul_node_program target)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/NodeEnvironment.js ${CMAKE_BINARY_DIR}/NodeEnvironment.js @ONLY)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      "SHELL:--pre-js ${CMAKE_BINARY_DIR}/NodeEnvironment.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/NodeEnvironment.js)
endfunction()
