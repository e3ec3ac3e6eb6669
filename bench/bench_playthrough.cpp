// A whole headless playthrough: the autoplay bot from boot through the menus and all 15 levels,
// on fixed steps of 1/60 s of virtual time (as --fixed-dt runs). Reports the game time played and
// how many seconds of it pass per second of wall time. The same from the command line:
//   roadhaul --headless --autoplay --levels 1-15 --fixed-dt 0.0166667 --seed 1 --data-dir "$(mktemp -d)"
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/testing/TestWorld.h"
#include "game/scenes/Scenes.h"

namespace {

void BM_PlaythroughOfFifteenLevels(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        engine::testing::TestWorld t(1.0 / 60);
        game::SetUpWorld(t.world(), true);
        std::ostringstream out;
        app::Autoplay bot({1, 15}, out);
        t->LoadSceneNow(0);
        const auto start = std::chrono::steady_clock::now();
        while (bot.Step(t.world()) == app::Autoplay::Status::Running) {
            t.Frame();
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += t->time().unscaledTime;
        if (bot.exitCode() != 0) state.SkipWithError(out.str().c_str());
    }
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["game_per_wall"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_PlaythroughOfFifteenLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
