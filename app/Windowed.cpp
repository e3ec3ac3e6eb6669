/*
 * Puts a real window around a World. Open makes the window, Attach hooks the World's clock, sound
 * and quality settings to it, and from then on each frame is BeforeFrame, the World's own frame,
 * then AfterFrame. That order matters because AfterFrame measures from the moment BeforeFrame
 * stamped.
 */
#include "app/Windowed.h"

#include <chrono>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include "engine/audio/WebMixer.h"
#else
#include "engine/audio/SdlMixer.h"
#endif
#include "engine/core/Lighting.h"
#include "engine/core/World.h"
#include "engine/render/Gl.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
// One stamp for the whole program rather than one per Windowed.
Clock::time_point frameStart;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

engine::Result<std::unique_ptr<Windowed>> Windowed::Open(const Options& o) {
    engine::render::WindowOptions wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    wo.fullscreen = o.fullscreen;
    // Virtual time must not wait for the display, so a fixed step runs as fast as it can be drawn.
    wo.vsync = !o.virtualTime;
    wo.title = "Roadhaul";
    auto window = engine::render::GameWindow::Open(wo);
    if (!window) return engine::Error{window.error()};
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Windowed> w(new Windowed());
    w->window_ = std::move(*window);
    return w;
}

Windowed::~Windowed() = default;

void Windowed::Attach(engine::World& world, const Options& o) {
    world.MakeCurrent();
    // On virtual time the World keeps the clock it already has.
    if (!o.virtualTime) world.SetFrameClock(std::make_unique<engine::RealFrameClock>(o.fps));
#ifdef __EMSCRIPTEN__
    engine::InstallWebAudio(world);
#else
    engine::InstallSdlAudio(world);
#endif
    engine::GraphicsQuality& quality = engine::GraphicsQuality::Of(world);
    quality.automatic = window_->scene().automaticQuality();
    quality.commandLine = engine::ParseQuality(o.quality);
}

bool Windowed::BeforeFrame(engine::World& world) {
    if (window_->Poll(world).quit) return false;
    // Stamped after Poll, so handling events does not count as simulation time.
    frameStart = Clock::now();
    return true;
}

void Windowed::AfterFrame(engine::World& world) {
    const auto t0 = Clock::now();
    simulationMs = Ms(frameStart, t0);
    window_->Present(world);
    renderMs = Ms(t0, Clock::now());
}

std::string Windowed::Renderer() const {
    // glGetString gives null on failure, and a std::string must not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

engine::Status Windowed::Screenshot(engine::World& world, const std::string& path) {
    return window_->Screenshot(world, path);
}

}  // namespace app
