# The browser's window: WebGL 2 on the page's canvas, the page's events as input, and Dear ImGui
# through its OpenGL3 backend alone.
add_library(engine_render STATIC SceneRenderer.cpp Sprites.cpp UiFonts.cpp UiPlatformWeb.cpp UiRenderer.cpp
                                 WindowDraw.cpp WindowWeb.cpp)
target_link_libraries(engine_render PUBLIC engine_render_data engine_ui engine_input PkgConfig::IMGUI)
target_link_options(engine_render PUBLIC -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
target_link_options(engine_render PUBLIC "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/WindowWeb.js")
