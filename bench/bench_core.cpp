// Frame costs of the engine core: the scheduler with a long pause's worth of pending steps, and
// an empty frame with many behaviours.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

class Step : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Step);
    int fired = 0;
    void Fire() { ++fired; }
    const MethodTable& methods() const override {
        static const MethodTable t = MethodTable::Of<Step>({{"Fire", &Step::Fire}});
        return t;
    }
    Routine Later(double s) {
        co_await WaitForSeconds{s};
        ++fired;
    }
};

constexpr int kHourOfFrames = 216000;

// A paused game with an hour of per-frame steps queued: what one frame with nothing due costs.
void BM_PausedFrameWithPendingSteps(benchmark::State& state) {
    testing::TestWorld t;
    auto* s = t.Create("o")->AddComponent<Step>();
    Time::setTimeScale(0);
    for (int i = 0; i < kHourOfFrames; ++i) s->StartCoroutine(s->Later(2.0));
    for (auto _ : state) {
        t->scheduler().RunDue();
    }
    state.counters["pending"] = static_cast<double>(t->scheduler().pendingCount());
}
BENCHMARK(BM_PausedFrameWithPendingSteps);

// Resuming after the pause: every pending step fires; reported per step to show it is linear.
void BM_ResumeFiresAllPending(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        testing::TestWorld t;
        auto* s = t.Create("o")->AddComponent<Step>();
        Time::setTimeScale(0);
        for (int i = 0; i < n; ++i) s->StartCoroutine(s->Later(0.02));
        Time::setTimeScale(1);
        t.Frame();  // game time passes the due time; the frame fires them
        state.ResumeTiming();
        t.Frame();
        benchmark::DoNotOptimize(s->fired);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeFiresAllPending)->Arg(21600)->Arg(216000)->Unit(benchmark::kMillisecond);

class Idle : public Behaviour {
public:
    int frames = 0;
    void Update() override { ++frames; }
};

void BM_EmptyFrameWithBehaviours(benchmark::State& state) {
    testing::TestWorld t;
    for (int i = 0; i < state.range(0); ++i) t.Create("o")->AddComponent<Idle>();
    t.Frame();
    for (auto _ : state) t.Frame();
}
BENCHMARK(BM_EmptyFrameWithBehaviours)->Arg(1000);

}  // namespace
