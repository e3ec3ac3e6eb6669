# The game's page: build/web/site holds index.html, roadhaul.js, roadhaul.wasm, the packed content
# and fonts (roadhaul.data), the manifest and the icons drawn from the desktop's own.
set(roadhaul_site "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${roadhaul_site}")
set(roadhaul_fonts /usr/share/fonts/truetype/dejavu)
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${roadhaul_fonts}/${face}")
    message(FATAL_ERROR "the page needs ${roadhaul_fonts}/${face} (fonts-dejavu-core)")
  endif()
endforeach()

add_executable(roadhaul_web WebMain.cpp Windowed.cpp)
target_link_libraries(roadhaul_web PRIVATE app_core engine_render engine_audio_web)
set_target_properties(roadhaul_web PROPERTIES OUTPUT_NAME roadhaul SUFFIX .js RUNTIME_OUTPUT_DIRECTORY "${roadhaul_site}")
# the content where the game looks for it beside no executable, the fonts where the desktop has them
target_link_options(
  roadhaul_web PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/${ROADHAUL_CONTENT_SUBDIR}"
  "SHELL:--preload-file ${roadhaul_fonts}/DejaVuSans.ttf@${roadhaul_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${roadhaul_fonts}/DejaVuSans-Bold.ttf@${roadhaul_fonts}/DejaVuSans-Bold.ttf")
target_link_options(roadhaul_web PRIVATE "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/WebPage.js")
set_property(TARGET roadhaul_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/WebPage.js
                                                              ${PROJECT_SOURCE_DIR}/engine/render/WindowWeb.js
                                                              ${PROJECT_SOURCE_DIR}/engine/audio/WebMixer.js)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(roadhaul_page_files)
foreach(size 192 512)
  add_custom_command(OUTPUT "${roadhaul_site}/icon-${size}.png"
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o "${roadhaul_site}/icon-${size}.png"
                             "${PROJECT_SOURCE_DIR}/packaging/roadhaul.svg"
                     DEPENDS "${PROJECT_SOURCE_DIR}/packaging/roadhaul.svg" VERBATIM)
  list(APPEND roadhaul_page_files "${roadhaul_site}/icon-${size}.png")
endforeach()
foreach(file index.html manifest.webmanifest)
  add_custom_command(OUTPUT "${roadhaul_site}/${file}"
                     COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/${file}" "${roadhaul_site}/${file}"
                     DEPENDS "${PROJECT_SOURCE_DIR}/web/${file}" VERBATIM)
  list(APPEND roadhaul_page_files "${roadhaul_site}/${file}")
endforeach()
add_custom_target(roadhaul_site ALL DEPENDS ${roadhaul_page_files} roadhaul_web)
