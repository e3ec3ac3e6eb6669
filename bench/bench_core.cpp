// Frame costs of the engine core: the scheduler with a long pause's worth of pending steps, an
// empty frame with many behaviours, a frame beside many dormant ones, and teardown.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

class Busy : public Behaviour {
public:
    int calls = 0;
    void FixedUpdate() override { ++calls; }
    void Update() override { ++calls; }
    void LateUpdate() override { ++calls; }
};

// A frame of `live` behaviours beside `dormant` ones, as a scene holds them: most on objects that
// are switched off, some disabled.
void BM_FrameBesideDormantBehaviours(benchmark::State& state) {
    testing::TestWorld t;
    const auto live = state.range(0), dormant = state.range(1);
    GameObject* hidden = t.Create("hidden");
    for (int64_t i = 0, made = 0; made < live || i < dormant; ++i) {
        if (i < dormant) {
            if (i % 4 == 0)
                t.Create("off")->AddComponent<Busy>()->setEnabled(false);
            else
                t.Create("panel", hidden)->AddComponent<Busy>();
        }
        // the live ones sit among the dormant ones, as in a scene
        if (made < live && (dormant == 0 || i % std::max<int64_t>(1, dormant / live) == 0)) {
            t.Create("live")->AddComponent<Busy>();
            ++made;
        }
    }
    hidden->SetActive(false);
    t.Frame();
    for (auto _ : state) t.Frame();
}
BENCHMARK(BM_FrameBesideDormantBehaviours)
    ->Args({300, 0})
    ->Args({300, 10000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

class Waiting : public Behaviour {
public:
    void Start() override { StartCoroutine(Wait()); }
    static Routine Wait() { co_await WaitForSeconds{1000}; }
};

constexpr int kDefaultFastBins = 64 * sizeof(size_t) / 4;  // glibc's own

// Writes over more memory than the caches hold.
void EvictCaches() {
    static std::vector<char> junk(64 << 20);
    std::memset(junk.data(), static_cast<int>(junk[1] + 1), junk.size());
    benchmark::ClobberMemory();
}

// Leaving a scene whose behaviours each wait in a routine; reported per behaviour. From cold caches,
// as a scene is left after a level of play, so every size pays the same for reaching its objects.
// Without glibc's fast bins, so every size also pays as it goes for merging the blocks it frees:
// with them, that work waits for the next large block freed, which only the 16000's list of roots
// is, and the smaller sizes leave it for after the timing.
void BM_LeaveSceneOfWaitingBehaviours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    mallopt(M_MXFAST, 0);
    for (auto _ : state) {
        state.PauseTiming();
        {
            testing::TestWorld t;
            t->RegisterScene({"busy", [n](World& w) {
                                  for (int i = 0; i < n; ++i) w.CreateObject("o")->AddComponent<Waiting>();
                              }});
            t->RegisterScene({"empty", [](World&) {}});
            t->LoadSceneNow(0);
            t.Frame();
            EvictCaches();
            state.ResumeTiming();
            t->LoadSceneNow(1);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    mallopt(M_MXFAST, kDefaultFastBins);
}
// Building each scene takes far longer than leaving it, hence the set number of runs.
BENCHMARK(BM_LeaveSceneOfWaitingBehaviours)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Destroying the children of one object one by one, first to last; reported per child.
void BM_DestroySiblingsOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            testing::TestWorld t;
            GameObject* parent = t.Create("parent");
            std::vector<GameObject*> children;
            for (int i = 0; i < n; ++i) children.push_back(t.Create("child", parent));
            state.ResumeTiming();
            for (GameObject* c : children) t->DestroyImmediate(c);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DestroySiblingsOneByOne)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
