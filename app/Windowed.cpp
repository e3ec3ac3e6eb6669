#include "app/Windowed.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Controls.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Widgets.h"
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

// ---- the ad network's banners and full-screen ads, drawn over the game

constexpr float kDp = 2.25f;  // reference units per density-independent pixel of an ad size

engine::RectTransform::Rect BannerRect(const adnet::BannerState& b) {
    const float w = float(std::max(b.size.width, 1)) * kDp, h = float(std::max(b.size.height, 1)) * kDp;
    const float W = engine::RectTransform::kCanvasWidth, H = engine::RectTransform::kCanvasHeight;
    float ax = 0.5f, ay = 0;  // anchor in the canvas, the banner's pivot alike
    switch (b.position) {
        case adnet::AdPosition::Top:
            ax = 0.5f, ay = 0;
            break;
        case adnet::AdPosition::Bottom:
            ax = 0.5f, ay = 1;
            break;
        case adnet::AdPosition::TopLeft:
            ax = 0, ay = 0;
            break;
        case adnet::AdPosition::TopRight:
            ax = 1, ay = 0;
            break;
        case adnet::AdPosition::BottomLeft:
            ax = 0, ay = 1;
            break;
        case adnet::AdPosition::BottomRight:
            ax = 1, ay = 1;
            break;
        case adnet::AdPosition::Center:
            ax = 0.5f, ay = 0.5f;
            break;
    }
    return {(W - w) * ax, (H - h) * ay, w, h};
}

// The full-screen ad's card and its close button, in reference units.
constexpr engine::RectTransform::Rect kAdCard{260, 120, 1400, 840};
constexpr engine::RectTransform::Rect kAdClose{1560, 140, 80, 80};

const char* FormatTitle(adnet::AdFormat f) {
    switch (f) {
        case adnet::AdFormat::Interstitial:
            return "Interstitial ad";
        case adnet::AdFormat::Rewarded:
            return "Rewarded video";
        case adnet::AdFormat::AppOpen:
            return "App open ad";
        default:
            return "Ad";
    }
}

void DrawAds(engine::World& world, ImDrawList& dl, const engine::input::CanvasView& view) {
    adnet::Network* net = adnet::Find(world);
    if (!net) return;
    auto to = [&](float x, float y) {
        const engine::Vec2 p = view.ToWindow({x, y});
        return ImVec2(p.x, p.y);
    };
    ImFont* font = ImGui::GetFont();
    auto text = [&](const std::string& t, float cx, float cy, float size, ImU32 col) {
        const float px = size * view.scale;
        const ImVec2 ext = font->CalcTextSizeA(px, 1e9f, 0, t.c_str());
        const ImVec2 at = to(cx, cy);
        dl.AddText(font, px, {at.x - ext.x / 2, at.y - ext.y / 2}, col, t.c_str());
    };
    for (const adnet::BannerState& b : net->Banners()) {
        if (!b.loaded || !b.visible) continue;
        const auto r = BannerRect(b);
        dl.AddRectFilled(to(r.x, r.y), to(r.x + r.w, r.y + r.h), IM_COL32(250, 250, 245, 255));
        dl.AddRect(to(r.x, r.y), to(r.x + r.w, r.y + r.h), IM_COL32(60, 120, 200, 255), 0, 0, 2);
        dl.AddRectFilled(to(r.x, r.y), to(r.x + 60, r.y + 34), IM_COL32(240, 190, 30, 255));
        text("Ad", r.x + 30, r.y + 17, 24, IM_COL32(40, 40, 40, 255));
        text("Test Ad  " + std::to_string(b.size.width) + "x" + std::to_string(b.size.height), r.x + r.w / 2,
             r.y + r.h / 2, std::min(40.0f, r.h * 0.4f), IM_COL32(30, 60, 120, 255));
    }
    const auto overlay = net->overlay();
    if (!overlay) return;
    const float W = engine::RectTransform::kCanvasWidth, H = engine::RectTransform::kCanvasHeight;
    dl.AddRectFilled({0, 0}, {view.window.x, view.window.y}, IM_COL32(0, 0, 0, 235));
    const auto& c = kAdCard;
    dl.AddRectFilled(to(c.x, c.y), to(c.x + c.w, c.y + c.h), IM_COL32(32, 90, 170, 255), 24 * view.scale);
    text(FormatTitle(overlay->format), W / 2, 260, 64, IM_COL32(255, 255, 255, 255));
    text("AdNet Test Ad", W / 2, 420, 96, IM_COL32(255, 230, 120, 255));
    text(overlay->unitId, W / 2, 880, 28, IM_COL32(200, 215, 240, 255));
    if (overlay->format == adnet::AdFormat::Rewarded) {
        const double left = overlay->watchSeconds - overlay->secondsShown;
        const std::string line = overlay->rewardEarned || left <= 0
                                     ? std::string("Reward earned")
                                     : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
        text(line, W / 2, 620, 56, IM_COL32(255, 255, 255, 255));
        const float t = overlay->watchSeconds > 0
                            ? float(std::clamp(overlay->secondsShown / overlay->watchSeconds, 0.0, 1.0))
                            : 1.0f;
        dl.AddRectFilled(to(460, 720), to(1460, 750), IM_COL32(10, 30, 60, 255), 15 * view.scale);
        dl.AddRectFilled(to(460, 720), to(460 + 1000 * t, 750), IM_COL32(90, 220, 120, 255), 15 * view.scale);
    }
    const auto& x = kAdClose;
    dl.AddCircleFilled(to(x.x + x.w / 2, x.y + x.h / 2), x.w / 2 * view.scale, IM_COL32(20, 20, 20, 220));
    dl.AddLine(to(x.x + 24, x.y + 24), to(x.x + x.w - 24, x.y + x.h - 24), IM_COL32(255, 255, 255, 255),
               6 * view.scale);
    dl.AddLine(to(x.x + x.w - 24, x.y + 24), to(x.x + 24, x.y + x.h - 24), IM_COL32(255, 255, 255, 255),
               6 * view.scale);
    (void)H;
}

// While a full-screen ad shows it takes every click; its close button closes it.
bool ClickAds(engine::World& world, engine::Vec2 windowPoint, const engine::input::CanvasView& view) {
    adnet::Network* net = adnet::Find(world);
    if (!net || !net->overlay()) return false;
    if (kAdClose.Contains(view.ToReference(windowPoint))) net->CloseOverlay();
    return true;
}

}  // namespace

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
    engine::World* w = &world;
    engine::render::GameWindow* win = window_.get();
    window_->overlay = [w](ImDrawList& dl, const engine::input::CanvasView& view) { DrawAds(*w, dl, view); };
    window_->overlayClick = [w, win](engine::Vec2 p) {
        return ClickAds(*w, p, engine::input::CanvasView::Fit(float(win->width()), float(win->height())));
    };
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
        const auto in = engine::input::ToTruckInputs(intent, truck->forwardSpeed());
        truck->throttleInput = in.throttle;
        truck->steerInput = in.steer;
        truck->brakeInput = in.brake;
        truck->handbrakeInput = in.handbrake;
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
