#pragma once
// The window system's side of the interface's drawing: ImGui's platform backend and the
// window's size. SDL2 on the desktop; the page's canvas in a browser, where the window is the
// canvas and `window` is unused.
struct SDL_Window;

namespace engine::render::uiplatform {

struct Surface {
    float width = 0, height = 0;            // window units
    float pixelWidth = 0, pixelHeight = 0;  // the drawable's pixels
};
Surface Measure(SDL_Window* window);

// The ImGui context exists; the GL context is current.
void Init(SDL_Window* window, void* glContext);
void NewFrame(SDL_Window* window);
void Shutdown();

// The version line of ImGui's own shaders.
const char* GlslVersion();

}  // namespace engine::render::uiplatform
