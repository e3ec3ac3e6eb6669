/*
 * Feeds ImGui its display size, pixel scale and frame time from the page's canvas. Init must run
 * before the first NewFrame, whose time step is measured from the moment Init stored.
 */
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>

#include "engine/render/UiPlatform.h"

namespace engine::render::uiplatform {

namespace {

double lastFrame = 0;

}  // namespace

Surface Measure(SDL_Window*) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    int pw = 0, ph = 0;
    emscripten_get_canvas_element_size("#canvas", &pw, &ph);
    return {float(cssW), float(cssH), float(pw), float(ph)};
}

// The game's own hit test takes the pointer: ImGui only draws, so it needs no input of its own.
void Init(SDL_Window*, void*) {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "roadhaul_web";
    lastFrame = emscripten_get_now();
}

void NewFrame(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    const Surface s = Measure(window);
    io.DisplaySize = ImVec2(std::max(s.width, 1.0f), std::max(s.height, 1.0f));
    // A canvas 800 CSS units wide with 1600 pixels gives 2; one without a size gives 1 instead of
    // a division by zero.
    io.DisplayFramebufferScale =
        ImVec2(s.width > 0 ? s.pixelWidth / s.width : 1.0f, s.height > 0 ? s.pixelHeight / s.height : 1.0f);
    const double now = emscripten_get_now();
    // ImGui needs a positive step, so two frames with the same clock reading count as one
    // millisecond, 0.001 s.
    io.DeltaTime = float(std::max(now - lastFrame, 1.0) / 1000.0);
    lastFrame = now;
}

void Shutdown() {
    ImGui::GetIO().BackendPlatformName = nullptr;
}

const char* GlslVersion() {
    return "#version 300 es";
}

}  // namespace engine::render::uiplatform
