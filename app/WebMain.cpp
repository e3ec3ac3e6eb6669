// The game in a browser page: the window is the page's canvas, the frames come from the
// browser's animation frames, and the page's script can ask what is on the screen.
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adnet/WorldLink.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Windowed.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locale/Locale.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/prefs/WebStore.h"
#include "engine/render/Window.h"
#include "engine/ui/Layout.h"
#include "game/scenes/Scenes.h"

// WebPage.js: window.roadhaul for the page's script
extern "C" {
void roadhaul_publish_page_api();
void roadhaul_mark_ready();
}

namespace {

// The browser paces the frames to the screen: the clock only measures them.
class PageFrameClock : public engine::FrameClock {
public:
    double Tick() override {
        const double now = emscripten_get_now();
        const double dt = last_ > 0 ? (now - last_) / 1000.0 : 1.0 / 60;
        last_ = now;
        return dt;
    }
    bool isVirtual() const override { return false; }

private:
    double last_ = 0;
};

struct Page {
    app::Options options;
    std::unique_ptr<app::Windowed> windowed;
    std::unique_ptr<engine::World> world;
    bool drawn = false;
};
Page* page = nullptr;

void Frame() {
    Page& p = *page;
    if (!p.windowed->BeforeFrame(*p.world)) return;
    p.world->Frame();
    p.windowed->AfterFrame(*p.world);
    if (!p.drawn) {
        p.drawn = true;
        roadhaul_mark_ready();
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* roadhaul_scene() {
    static std::string name;
    name = page && page->world ? page->world->activeScene().name : "";
    return name.c_str();
}

// The on-screen pedals while they show: for each, its control (engine::input::Control) and x, y,
// width and height in window units; then what the fingers on them ask for: forward, back, steer.
// Null while they are hidden.
EMSCRIPTEN_KEEPALIVE const float* roadhaul_pedals(int* count) {
    static std::vector<float> out;
    *count = 0;
    if (!page || !page->windowed) return nullptr;
    const engine::render::PedalOverlay& pedals = page->windowed->window().pedals();
    if (!pedals.visible) return nullptr;
    out.clear();
    for (const auto& a : pedals.layout.areas) out.insert(out.end(), {float(a.control), a.x, a.y, a.w, a.h});
    *count = int(pedals.layout.areas.size());
    out.insert(out.end(), {pedals.held.forward, pedals.held.back, pedals.held.steer});
    return out.data();
}

// x, y, width and height in window units, or null when no shown widget has the name.
EMSCRIPTEN_KEEPALIVE const float* roadhaul_widget_rect(const char* name) {
    static float rect[4];
    if (!page || !page->world || !name) return nullptr;
    for (const engine::ui::LaidOutWidget& w : engine::ui::LayOut(*page->world))
        if (w.object && w.object->name() == name) {
            rect[0] = w.rect.x, rect[1] = w.rect.y, rect[2] = w.rect.w, rect[3] = w.rect.h;
            return rect;
        }
    return nullptr;
}
}

int main() {
    page = new Page();
    app::Options& o = page->options;
    o.virtualTime = true;  // the page's own clock below, not one that sleeps
    engine::Debug::SetConsole(true);
    auto opened = app::Windowed::Open(o);
    if (!opened) {
        std::cerr << "no window (" << opened.error() << ")" << std::endl;
        return 1;
    }
    page->windowed = std::move(*opened);
    page->world = std::make_unique<engine::World>(std::make_unique<engine::FixedFrameClock>(o.fixedDt));
    engine::World& world = *page->world;
    const std::string dataDir = engine::DefaultDataDir(app::kDataFolderName);
    world.SetService(std::make_shared<engine::PlayerPrefs>(engine::WebStore::Open(dataDir)));
    world.SetService(std::make_shared<engine::Locale>(engine::Locale::FromEnvironment()));
    const uint32_t seed = std::random_device{}();
    world.random().Seed(seed);
    const auto policy = adnet::DeliveryPolicy::Parse(o.ads, seed);
    if (!policy) {
        std::cerr << policy.error() << std::endl;
        return 2;
    }
    adnet::Install(world, *policy, false);
    game::SetUpWorld(world, false);
    if (const engine::Status content = game::CheckContent(); !content) {
        std::cerr << content.error() << std::endl;
        return 1;
    }
    page->windowed->Attach(world, o);
    world.SetFrameClock(std::make_unique<PageFrameClock>());
    world.LoadSceneNow(0);
    roadhaul_publish_page_api();
    std::cout << "Roadhaul " << app::Version() << " \u2014 saves in "
              << (dataDir.empty() ? "memory" : dataDir) << " \u2014 renderer " << page->windowed->Renderer()
              << std::endl;
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
