/*
 * Sets up a fresh world with the game's sounds, its six scenes and the ads overlay, and offers a
 * separate check of the gameplay content. Scenes are registered as build functions, each wrapped
 * so that unknown sprites are logged after it has run. Boot and splash are built here, while the
 * others pass on to their own builders. The order of registration is the scenes' order, so boot
 * comes first and the splash second.
 */
#include "game/scenes/Scenes.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Sprites.h"
#include "game/ads/AdsObject.h"
#include "game/ads/AdsOverlay.h"
#include "game/common/SceneNames.h"
#include "game/common/SoundSettings.h"
#include "game/common/Sounds.h"
#include "game/common/WidgetKit.h"
#include "game/menus/MenuKeys.h"
#include "game/menus/Settings.h"
#include "game/menus/SplashController.h"
#include "game/rewards/RewardsPanel.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/MenuScenes.h"

namespace game {

namespace {

using engine::GameObject;
using engine::World;

// The ad object's facade asks for consent on first launch, then opens the splash (index 1).
void BuildBoot(World& w) {
    // The canvas must exist before the panel, which becomes its child; the key handler and the ad
    // object stand outside it.
    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.08f, 0.1f, 0.14f, 1}, true);
    w.CreateObject("MenuKeys")->AddComponent<MenuKeys>();
    ads::BuildAdsObject(w);
}

void BuildSplash(World& w) {
    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.08f, 0.1f, 0.14f, 1}, true);
    kit::Label(w, canvas, "Title", "ROADHAUL", {{0.5f, 0.4f}, {0, 0}, {900, 160}}, 120)->bold = true;
    auto* bar = kit::Slider(w, canvas, "LoadingBar", {0, 100, 0, true}, {{0.5f, 0.75f}, {0, 0}, {900, 40}});
    auto* percent = kit::Label(w, canvas, "LoadingPercentageText", "", {{0.5f, 0.75f}, {0, 70}, {300, 60}});

    // Made after the bar and the percentage text because it keeps pointers to both. The main menu
    // is named as the scene that follows.
    auto* splash = w.CreateObject("SplashController")->AddComponent<SplashController>();
    splash->sceneToLoad = scenes::kMainMenu;
    splash->timetoLoad = 2;
    splash->loadingBar = bar;
    splash->loadingPercentageText = percent;
}

// A picture the interface cannot draw is a builder's mistake: named in the log as the scene builds.
std::function<void(World&)> Checked(std::function<void(World&)> build) {
    // The returned function owns the builder it was given, so it can be kept and called whenever
    // the scene is built. The sprites are looked up after the build, when the scene's objects
    // exist, and an unknown one is only logged: the scene still opens.
    return [build = std::move(build)](World& w) {
        build(w);
        for (const std::string& unknown : engine::UnknownSprites(w))
            engine::Debug::Log("unknown sprite " + unknown);
    };
}

}  // namespace

// The sounds are registered before their settings are applied, and the overlay is added after all
// the scenes. A new scene put between others would shift the index of those after it, and boot
// relies on the splash's index.
void SetUpWorld(World& world, bool /*headless*/) {
    RegisterSounds(world);
    ApplySoundSettings(world);  // heard from the very first frame
    // the saved settings, read as the game starts
    world.RegisterScene({scenes::kBoot, Checked([](World& w) {
                             settings::ApplyAll(w);
                             BuildBoot(w);
                         })});
    world.RegisterScene({scenes::kSplash, Checked(BuildSplash)});
    world.RegisterScene({scenes::kMainMenu, Checked([](World& w) {
                             // The menu builder receives the filling of the daily rewards panel as
                             // a function, so this is the place where the two are joined.
                             BuildMainMenu(
                                 w, [](World& w2, GameObject* panel) { FillDailyRewardsPanel(w2, panel); });
                         })});
    world.RegisterScene({scenes::kTruckSelection, Checked([](World& w) { BuildTruckSelection(w); })});
    world.RegisterScene({scenes::kLevelsSelection, Checked([](World& w) { BuildLevelsSelection(w); })});
    world.RegisterScene({scenes::kGamePlay, Checked([](World& w) { BuildGamePlay(w); })});
    ads::AddAdsOverlay(world);
}

// Needs no world, so the content can be tested before one is set up. The first error is returned
// unchanged.
engine::Status CheckContent() {
    ENGINE_RETURN_IF_FAILED(LoadGamePlayContent());
    return engine::Ok();
}

}  // namespace game
