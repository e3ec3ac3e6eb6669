#include "game/scenes/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/menus/LoadingRoutine.h"
#include "game/menus/SplashController.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/SceneKit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::World;

// Opens the splash with a plain load; the boot scene's ad start-up joins it later.
class BootLoader : public engine::Behaviour {
public:
    void Start() override { engine::SceneManager::LoadScene(1); }
};

// Stands in for a menu until its controller is written: a title, and buttons that load a scene.
class ScenePlaceholder : public engine::Behaviour {
public:
    void LoadLevel(const std::string& scene) { StartCoroutine(LoadingRoutine(scene, nullptr, nullptr)); }
    const engine::MethodTable& methods() const override {
        static const auto table = engine::MethodTable::Of<ScenePlaceholder>(
            "ScenePlaceholder", {{"LoadLevel", &ScenePlaceholder::LoadLevel}});
        return table;
    }
};

void BuildBoot(World& w) {
    w.CreateObject("Boot")->AddComponent<BootLoader>();
}

void BuildSplash(World& w) {
    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.08f, 0.1f, 0.14f, 1}, true);
    kit::Label(w, canvas, "Title", "ROADHAUL", {0.5f, 0.4f}, {0, 0}, {1200, 160}, 120)->bold = true;
    auto* bar = kit::Slider(w, canvas, "LoadingBar", 0, 100, 0, true, {0.5f, 0.75f}, {0, 0}, {900, 40});
    auto* percent = kit::Label(w, canvas, "LoadingPercentageText", "", {0.5f, 0.75f}, {0, 70}, {300, 60});

    auto* splash = w.CreateObject("SplashController")->AddComponent<SplashController>();
    splash->sceneToLoad = "Main Menu";
    splash->timetoLoad = 2;
    splash->loadingBar = bar;
    splash->loadingPercentageText = percent;
}

struct PlaceholderLink {
    std::string label;
    std::string scene;
};

std::function<void(World&)> Placeholder(std::string title, std::vector<PlaceholderLink> links) {
    return [title = std::move(title), links = std::move(links)](World& w) {
        auto* controller = w.CreateObject(title)->AddComponent<ScenePlaceholder>();
        GameObject* canvas = kit::Canvas(w, "Canvas");
        kit::Panel(w, canvas, "Background", {0.1f, 0.12f, 0.16f, 1}, true);
        kit::Label(w, canvas, "Title", title, {0.5f, 0.25f}, {0, 0}, {1400, 140}, 96);
        float y = 0;
        for (const auto& link : links) {
            kit::Button(w, canvas, link.label + "Button", link.label, {0.5f, 0.6f}, {0, y}, {360, 120},
                        controller, "LoadLevel", link.scene);
            y += 150;
        }
    };
}

}  // namespace

void SetUpWorld(World& world, bool /*headless*/) {
    world.RegisterScene({"boot", BuildBoot});
    world.RegisterScene({"Splash", BuildSplash});
    world.RegisterScene({"Main Menu", Placeholder("Main Menu", {{"Play", "Game Play"}})});
    world.RegisterScene({"Truck Selection", Placeholder("Truck Selection", {})});
    world.RegisterScene({"Levels selection", Placeholder("Levels selection", {})});
    world.RegisterScene({"Game Play", [](World& w) { BuildGamePlay(w, DefaultGamePlayContent()); }});
}

app::ScenarioHooks ScenarioHooksFor() {
    return {};
}

}  // namespace game
