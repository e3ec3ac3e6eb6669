// Frame time of the windowed game while a truck is driven at 1280x720 (run it under xvfb-run for
// Mesa's software renderer): median and 99th percentile over 600 frames, and the CPU time of a
// frame split into the simulation (the World's frame) and the drawing (scene, interface, swap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/Windowed.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/level/GameManager.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_WindowedFrameWhileDriving(benchmark::State& state) {
    engine::testing::TestWorld t(1.0 / 60);
    app::Options o;
    o.virtualTime = true;  // unthrottled: the frame takes what it takes
    auto opened = app::Windowed::Open(o);
    if (!opened) {
        state.SkipWithError(("no window: " + opened.error()).c_str());
        return;
    }
    auto& windowed = *opened;
    game::SetUpWorld(t.world(), false);
    windowed->Attach(t.world(), o);
    engine::Prefs().SetInt(game::keys::Level, static_cast<int>(state.range(0)));
    t->LoadSceneNow(t->SceneIndex("Game Play"));
    auto frame = [&] {
        windowed->BeforeFrame(t.world());
        t->Frame();
        windowed->AfterFrame(t.world());
    };
    frame();
    game::GameManager* gm = game::GameManager::instance.get();
    gm->ObjectiveOKButton();
    for (int i = 0; i < 400 && !gm->isGameStarted; ++i) frame();
    if (!gm->isGameStarted) {
        state.SkipWithError("the level did not hand over control");
        return;
    }
    gm->currentTruckController()->controls.throttle = 1;
    std::vector<double> total, sim, draw;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(ms / 1000);
        total.push_back(ms);
        sim.push_back(windowed->simulationMs);
        draw.push_back(windowed->renderMs);
        if (gm->fuelConsumption->value() < 100) gm->fuelConsumption->setValue(200);
        if (gm->levelTime < 30) gm->levelTime = 150;
    }
    state.counters["median_ms"] = Percentile(total, 0.5);
    state.counters["p99_ms"] = Percentile(total, 0.99);
    state.counters["sim_median_ms"] = Percentile(sim, 0.5);
    state.counters["sim_p99_ms"] = Percentile(sim, 0.99);
    state.counters["render_median_ms"] = Percentile(draw, 0.5);
    state.counters["render_p99_ms"] = Percentile(draw, 0.99);
}
BENCHMARK(BM_WindowedFrameWhileDriving)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
