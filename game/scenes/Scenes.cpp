#include "game/scenes/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/ads/AdsObject.h"
#include "game/ads/AdsOverlay.h"
#include "game/common/SceneNames.h"
#include "game/common/Sounds.h"
#include "game/common/WidgetKit.h"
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
    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.08f, 0.1f, 0.14f, 1}, true);
    ads::BuildAdsObject(w);
}

void BuildSplash(World& w) {
    GameObject* canvas = kit::Canvas(w, "Canvas");
    kit::Panel(w, canvas, "Background", {0.08f, 0.1f, 0.14f, 1}, true);
    kit::Label(w, canvas, "Title", "ROADHAUL", {{0.5f, 0.4f}, {0, 0}, {900, 160}}, 120)->bold = true;
    auto* bar = kit::Slider(w, canvas, "LoadingBar", {0, 100, 0, true}, {{0.5f, 0.75f}, {0, 0}, {900, 40}});
    auto* percent = kit::Label(w, canvas, "LoadingPercentageText", "", {{0.5f, 0.75f}, {0, 70}, {300, 60}});

    auto* splash = w.CreateObject("SplashController")->AddComponent<SplashController>();
    splash->sceneToLoad = scenes::kMainMenu;
    splash->timetoLoad = 2;
    splash->loadingBar = bar;
    splash->loadingPercentageText = percent;
}

}  // namespace

void SetUpWorld(World& world, bool /*headless*/) {
    RegisterSounds(world);
    world.RegisterScene({scenes::kBoot, BuildBoot});
    world.RegisterScene({scenes::kSplash, BuildSplash});
    world.RegisterScene({scenes::kMainMenu, [](World& w) {
                             BuildMainMenu(
                                 w, [](World& w2, GameObject* panel) { FillDailyRewardsPanel(w2, panel); });
                         }});
    world.RegisterScene({scenes::kTruckSelection, [](World& w) { BuildTruckSelection(w); }});
    world.RegisterScene({scenes::kLevelsSelection, [](World& w) { BuildLevelsSelection(w); }});
    world.RegisterScene({scenes::kGamePlay, [](World& w) { BuildGamePlay(w); }});
    ads::AddAdsOverlay(world);
}

engine::Status CheckContent() {
    ENGINE_RETURN_IF_FAILED(LoadGamePlayContent());
    return engine::Ok();
}

}  // namespace game
