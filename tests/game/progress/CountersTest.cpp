/*
 * Pins down counter arithmetic that stops at the 32-bit limits: the first table gives plain values
 * and 64-bit amounts to the sum, the second runs the same rule through a preference key in a fresh
 * in-memory store.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progress/Counters.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

}  // namespace

TEST(Counters, AChangeStopsAtTheThirtyTwoBitLimits) {
    struct Case {
        std::int32_t value;
        std::int64_t amount;
        std::int32_t want;
    };
    // The rows sit on both sides of a limit: kMax - 300 plus 300 lands exactly on kMax, while kMax
    // - 299 plus 300 would be one past it and is held there. -kHuge - 1 is the lowest 64-bit
    // value.
    const Case cases[] = {
        {1000, 250, 1250},       {10, -110, -100},    {kMax, 1, kMax},          {kMax - 300, 300, kMax},
        {kMax - 299, 300, kMax}, {-kMax, -100, kMin}, {kMin, -1, kMin},         {kMin, 1, kMin + 1},
        {kMax, -1, kMax - 1},    {kMin, kMax, -1},    {kMax, kMin, -1},         {0, kHuge, kMax},
        {0, -kHuge - 1, kMin},   {kMin, kHuge, kMax}, {kMax, -kHuge - 1, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::counters::Add(c.value, c.amount), c.want) << c.value << " + " << c.amount;
}

TEST(Counters, AddToReadsWritesBackAndReturnsTheNewValue) {
    struct Case {
        std::optional<std::int32_t> stored;
        std::int64_t amount;
        std::int32_t want;
    };
    for (const Case& c :
         {Case{std::nullopt, 300, 300}, Case{kMax, 300, kMax}, Case{-kMax, -100, kMin}, Case{5, -5, 0}}) {
        // A new store for each case leaves the key absent where stored is empty, so adding 300 to
        // nothing must give 300.
        engine::PlayerPrefs prefs(std::make_shared<engine::MemoryStore>());
        if (c.stored) prefs.SetInt("TotalCash", *c.stored);
        EXPECT_EQ(game::counters::AddTo(prefs, "TotalCash", c.amount), c.want);
        EXPECT_EQ(prefs.GetInt("TotalCash"), c.want);
        // The one key shows that the sum went back under the given name.
        EXPECT_EQ(prefs.store().Keys().size(), 1u);
    }
}
