/*
 * Checks that actions handed to MainThreadExecutor from any thread run inside Drain, on the thread
 * that calls it. One test floods it from many producers while draining; the other pins down what a
 * single drain takes and how it counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "adnet/Executor.h"
#include "engine/core/Debug.h"

using adnet::MainThreadExecutor;

TEST(MainThreadExecutor, ActionsQueuedFromManyThreadsAtOnceRunOnTheDrainingThreadInTheirOrder) {
    constexpr int kThreads = 8, kEach = 2000;
    MainThreadExecutor executor;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> lastSeen(kThreads, -1);  // touched by the draining thread only
    int ran = 0, offThread = 0, outOfOrder = 0;

    // Holds the producers back until all have been started, so that they really compete.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p) {
        producers.emplace_back([&, p] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                executor.ExecuteInUpdate([&, p, i] {
                    offThread += std::this_thread::get_id() != mainId;
                    // Order is checked per producer, as nothing fixes how the threads interleave.
                    // Starting from -1 makes 0 the first number expected.
                    outOfOrder += i != lastSeen[p] + 1;
                    lastSeen[p] = i;
                    ++ran;
                });
            }
        });
    }
    go = true;
    while (ran < kThreads * kEach) executor.Drain();  // one drain per "frame", while they still queue
    for (auto& t : producers) t.join();
    executor.Drain();

    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(executor.pendingCount(), 0u);
}

TEST(MainThreadExecutor, ADrainRunsOnlyWhatWasQueuedBeforeItAndSurvivesAThrowingAction) {
    engine::Debug::Clear();
    MainThreadExecutor executor;
    std::vector<int> order;
    executor.ExecuteInUpdate([&] {
        order.push_back(1);
        executor.ExecuteInUpdate([&] { order.push_back(3); });  // next drain
    });
    executor.ExecuteInUpdate([] { throw std::runtime_error("boom"); });
    executor.ExecuteInUpdate([&] { order.push_back(2); });
    executor.ExecuteInUpdate(nullptr);  // ignored

    // Counts the two pushes and the action that throws, but neither the null one nor the one
    // queued during the drain.
    EXPECT_EQ(executor.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(engine::Debug::Contains("exception in a main-thread action: boom"));
    EXPECT_EQ(executor.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(executor.Drain(), 0u);
}
