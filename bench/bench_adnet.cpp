// The ad network's hand-off to the main thread: how many callbacks a second the executor moves
// when eight threads queue at once and the main loop drains once per frame, and what the worst
// frame's drain costs; then the same path end to end through the network's own workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adnet/Ads.h"
#include "adnet/Executor.h"
#include "adnet/Network.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 8;
constexpr int kCallbacks = 100000;

void BM_ExecutorEightThreadsToMainLoop(benchmark::State& state) {
    double worstDrain = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        adnet::MainThreadExecutor executor;
        int ran = 0;  // main thread only
        std::atomic<bool> go{false};
        std::vector<std::thread> producers;
        for (int p = 0; p < kThreads; ++p) {
            producers.emplace_back([&] {
                while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
                for (int i = 0; i < kCallbacks / kThreads; ++i) executor.ExecuteInUpdate([&ran] { ++ran; });
            });
        }
        go.store(true, std::memory_order_release);
        while (ran < kCallbacks) {  // the main loop: one drain a frame
            const auto start = Clock::now();
            executor.Drain();
            worstDrain = std::max(worstDrain, std::chrono::duration<double>(Clock::now() - start).count());
            ++frames;
        }
        for (auto& t : producers) t.join();
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
    state.counters["worst_drain_ms"] = worstDrain * 1e3;
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExecutorEightThreadsToMainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads answered in one frame: raised one by one on the workers, then drained on the main thread.
void BM_NetworkRaiseAndDrain(benchmark::State& state) {
    const int loads = static_cast<int>(state.range(0));
    adnet::DeliveryPolicy policy;
    policy.fill = 1;
    policy.latency = 0;
    adnet::Network net(policy);
    int bodies = 0;
    double worstFrame = 0;
    std::vector<std::shared_ptr<adnet::InterstitialAd>> ads;
    for (int i = 0; i < loads; ++i) {
        ads.push_back(std::make_shared<adnet::InterstitialAd>(net, "adnetw-pub-0000000000009999/0000000301"));
        ads.back()->OnAdLoaded += [&net, &bodies](adnet::AdObject*, const adnet::EventArgs&) {
            net.executor().ExecuteInUpdate([&bodies] { ++bodies; });
        };
    }
    double now = 0;
    for (auto _ : state) {
        state.PauseTiming();
        net.ClearRecords();
        for (auto& ad : ads) ad->LoadAd(adnet::AdRequest::Builder().Build());
        now += 1;
        state.ResumeTiming();
        const auto start = Clock::now();
        net.AdvanceTo(now);
        net.executor().Drain();
        worstFrame = std::max(worstFrame, std::chrono::duration<double>(Clock::now() - start).count());
    }
    benchmark::DoNotOptimize(bodies);
    state.SetItemsProcessed(state.iterations() * loads);
    state.counters["worst_frame_ms"] = worstFrame * 1e3;
}
BENCHMARK(BM_NetworkRaiseAndDrain)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
