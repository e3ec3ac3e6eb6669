// Frame cost of the gameplay scene's own logic, headless, while a truck is being driven.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
    gm->currentTruckController()->controls.throttle = 1;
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

// One hour paused at 60 frames a second, then play resumes. Variant 0 is the game's own per-frame
// cargo schedule; variant 1 also leaves 216,000 cargo steps by name pending for the end of the
// pause, as one step per paused frame would. Frame 0 is the resume frame, 1 the one after it, 2 the
// costliest frame of the 2.5 s after resume (the paused steps fall due 2 s in).
void BM_FrameAfterAnHourPause(benchmark::State& state) {
    const bool stepsByName = state.range(0) == 1;
    const int which = static_cast<int>(state.range(1));
    constexpr int kPausedFrames = 60 * 60 * 60;
    size_t pending = 0, pendingAfter = 0;
    for (auto _ : state) {
        engine::testing::TestWorld t(1.0 / 60);
        game::SetUpWorld(t.world(), true);
        engine::Prefs().SetInt(game::keys::Level, 1);  // carries cargo piece 3
        t->LoadSceneNow(GamePlayIndex(t.world()));
        t.Frame();
        game::GameManager* gm = game::GameManager::instance.get();
        gm->ObjectiveOKButton();
        t.Advance(6.5);
        gm->PauseButton();
        if (!gm->isGamePaused) {
            state.SkipWithError("the level did not pause");
            return;
        }
        const int piece = game::CargoChild(gm->currentLevelNo);
        if (stepsByName)
            for (int i = 0; i < kPausedFrames; ++i) gm->BoxOn(piece);
        t.Frame(kPausedFrames);
        pending = t->scheduler().pendingCount();
        gm->ResumeButton();

        auto timed = [&] {
            const auto start = std::chrono::steady_clock::now();
            t.Frame();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        double seconds = 0;
        if (which < 2) {
            if (which == 1) t.Frame();
            seconds = timed();
        } else {
            for (int i = 0; i < 150; ++i) seconds = std::max(seconds, timed());
        }
        state.SetIterationTime(seconds);
        pendingAfter = t->scheduler().pendingCount();
        if (!gm->activetruck->GetChild(static_cast<size_t>(piece))->activeSelf()) {
            state.SkipWithError("the cargo piece is off");
            return;
        }
    }
    state.counters["pending_at_resume"] = static_cast<double>(pending);
    state.counters["pending_after"] = static_cast<double>(pendingAfter);
}
BENCHMARK(BM_FrameAfterAnHourPause)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"steps_by_name", "frame"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
