// Frame cost of the gameplay scene's own logic, headless, while a truck is being driven.
#include <benchmark/benchmark.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/level/GameManager.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"

namespace {

int GamePlayIndex(engine::World& w) {
    return w.SceneIndex("Game Play");
}

void BM_GamePlayFrameWhileDriving(benchmark::State& state) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    engine::Prefs().SetInt(game::keys::Level, static_cast<int>(state.range(0)));
    t->LoadSceneNow(GamePlayIndex(t.world()));
    t.Frame();
    game::GameManager* gm = game::GameManager::instance.get();
    gm->ObjectiveOKButton();
    t.Advance(6.5);
    if (!gm->isGameStarted) {
        state.SkipWithError("the level did not hand over control");
        return;
    }
    gm->currentTruckController()->throttleInput = 1;
    for (auto _ : state) {
        t.Frame();
        // keep the level running for as long as the benchmark wants frames
        if (gm->fuelConsumption->value() < 100) gm->fuelConsumption->setValue(200);
        if (gm->levelTime < 30) gm->levelTime = 150;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GamePlayFrameWhileDriving)->Arg(1)->Arg(2)->Arg(3);

void BM_GamePlaySceneBuildAndFirstFrame(benchmark::State& state) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    engine::Prefs().SetInt(game::keys::Level, 1);
    const int index = GamePlayIndex(t.world());
    for (auto _ : state) {
        t->LoadSceneNow(index);
        t.Frame();
    }
}
BENCHMARK(BM_GamePlaySceneBuildAndFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
