#include "app/Windowed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Controls.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/AudioControlls.h"
#include "game/level/GameManager.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point frameStart;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The level being played with the player at the wheel: the truck under control.
engine::TruckController* DrivenTruck() {
    game::GameManager* gm = game::GameManager::instance.get();
    if (!gm || !gm->isGameStarted || gm->isGamePaused || gm->isLevelCompleted || gm->isLevelFailed)
        return nullptr;
    engine::TruckController* truck = gm->currentTruckController();
    return truck && truck->controlSwitch && truck->isActiveAndEnabled() ? truck : nullptr;
}

// The engine's loop on the truck of the level, its pitch and volume following the engine speed.
class EngineSound : public engine::System {
public:
    void EndOfFrame(engine::World& world) override {
        game::GameManager* gm = game::GameManager::instance.get();
        engine::TruckController* truck = gm && gm->isGameStarted ? gm->currentTruckController() : nullptr;
        engine::AudioSource* source = source_.get();
        if (!truck || !truck->isActiveAndEnabled()) {
            if (source && source->isPlaying()) source->Stop();
            return;
        }
        if (!source) {
            // an object of the scene, so it goes with the level
            engine::GameObject* o = world.CreateObject("EngineSound");
            source = o->AddComponent<engine::AudioSource>();
            source->clip = engine::Synth::Clip("Engine");
            source->loop = true;
            source_ = source;
        }
        source->volume = truck->engineSoundVolume();
        source->pitch = truck->enginePitch();
        if (!source->isPlaying()) source->Play();
    }

private:
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 160 || h < 90 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

std::unique_ptr<Windowed> Windowed::Open(const Options& o, std::string& why) {
    engine::render::WindowOptions wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    wo.fullscreen = o.fullscreen;
    wo.vsync = !o.virtualTime;
    auto window = engine::render::GameWindow::Open(wo, why);
    if (!window) return nullptr;
    std::unique_ptr<Windowed> w(new Windowed());
    w->window_ = std::move(window);
    return w;
}

Windowed::~Windowed() = default;

void Windowed::Attach(engine::World& world, const Options& o) {
    world.MakeCurrent();
    if (!o.virtualTime) world.SetFrameClock(std::make_unique<engine::RealFrameClock>(o.fps));
    engine::InstallSdlAudio(world);
    world.AddSystem(std::make_unique<EngineSound>());
}

bool Windowed::BeforeFrame(engine::World& world) {
    using engine::input::Command;
    const auto events = window_->Poll(world);
    if (events.quit) return false;
    game::GameManager* gm = game::GameManager::instance.get();
    const bool inLevel = gm && gm->isGameStarted && !gm->isLevelCompleted && !gm->isLevelFailed;
    if (events.focusLost && inLevel && !gm->isGamePaused) gm->PauseButton();
    for (Command c : events.commands) {
        if (!inLevel) continue;
        game::AudioControlls* sounds = game::AudioControlls::instance.get();
        switch (c) {
            case Command::Pause:
                if (gm->isGamePaused)
                    gm->ResumeButton();
                else
                    gm->PauseButton();
                break;
            case Command::HornOn:
                if (sounds && !gm->isGamePaused) sounds->hornSoundplay();
                break;
            case Command::HornOff:
                if (sounds) sounds->hornSoundstop();
                break;
            case Command::Radio:
                if (sounds && !gm->isGamePaused) sounds->radioSound();
                break;
            case Command::ToggleFullscreen:
                break;
        }
    }

    engine::TruckController* truck = DrivenTruck();
    window_->pedals().visible = truck != nullptr;
    const engine::input::DriveIntent intent = window_->controls().Drive();
    // Untouched controls leave the truck to whoever else drives it (autopilot, scenario input);
    // letting go is passed on once, so the truck does not keep the last input.
    if (truck && (intent.active() || playerDriving_)) {
        truck->controls = engine::input::ToDriveControls(intent, truck->forwardSpeed());
    }
    playerDriving_ = truck && intent.active();
    frameStart = Clock::now();
    return true;
}

void Windowed::AfterFrame(engine::World& world) {
    const auto t0 = Clock::now();
    simulationMs = Ms(frameStart, t0);
    window_->Present(world);
    renderMs = Ms(t0, Clock::now());
}

bool Windowed::Screenshot(engine::World& world, const std::string& path, std::string& why) {
    return window_->Screenshot(world, path, why);
}

}  // namespace app
