/*
 * Answers the interface's platform calls on the desktop with SDL2: sizes are asked of SDL afresh
 * at every Measure, and the frame calls pass straight on to ImGui's SDL2 backend.
 */
#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/render/UiPlatform.h"

namespace engine::render::uiplatform {

Surface Measure(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return {float(w), float(h), float(pw), float(ph)};
}

void Init(SDL_Window* window, void* glContext) {
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
}

void NewFrame(SDL_Window*) {
    ImGui_ImplSDL2_NewFrame();
}

void Shutdown() {
    ImGui_ImplSDL2_Shutdown();
}

const char* GlslVersion() {
    return "#version 330 core";
}

}  // namespace engine::render::uiplatform
