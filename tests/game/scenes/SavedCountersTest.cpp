#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "tests/game/scenes/SavedOperations.h"

using scenes_test::SavedGame;
namespace keys = game::keys;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

// A saved counter at either end of its range goes no further: a debt never becomes a fortune, and
// a full count of levels never wraps into locking them all.
TEST(SavedCounters, StopAtTheThirtyTwoBitLimitsThroughEveryOperation) {
    struct Case {
        const char* operation;
        std::vector<std::string_view> keys;  // all start at `start`; the first is the counter
        std::int64_t start;
        std::int64_t want;
        bool plusPay = false;  // want is start plus the level's pay, saved as "Cash"
    };
    const Case cases[] = {
        {"level completion", {keys::TotalCash}, kMax, kMax},
        {"level completion", {keys::TotalCash}, -kMax, -kMax, true},
        {"level completion", {keys::UnlockedMission, keys::Level}, kMax, kMax},
        {"level completion", {keys::UnlockedMission, keys::Level}, -kMax, -kMax + 1},
        {"refuel", {keys::TotalEarning}, kMax, kMax - 100},
        {"refuel", {keys::TotalEarning}, -kMax, kMin},
        {"refuel", {keys::TotalEarning}, kMin, kMin},
        {"level selection unlock", {keys::UnlockedMission}, kMax, kMax},
        {"level selection unlock", {keys::UnlockedMission}, -kMax, -kMax + 1},
        {"watched ad reward", {keys::TotalCash}, kMax, kMax},
        {"watched ad reward", {keys::TotalCash}, kMax - 299, kMax},
        {"watched ad reward", {keys::TotalCash}, -kMax, -kMax + 300},
        {"daily claim", {keys::TotalEarning}, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " from " + std::to_string(c.start));
        const scenes_test::SavedOperation& op = scenes_test::SavedOperationNamed(c.operation);
        SavedGame g;
        op.setUp(g);
        for (std::string_view key : c.keys) g.prefs().SetInt(key, static_cast<std::int32_t>(c.start));
        op.open(g);
        op.run(g);
        const std::int64_t pay = c.plusPay ? g.prefs().GetInt(keys::Cash) : 0;
        ASSERT_TRUE(!c.plusPay || pay > 0);
        EXPECT_EQ(g.prefs().GetInt(c.keys[0]), c.want + pay);
    }
}

// A saved level of any number plays one of the scene's levels.
TEST(SavedCounters, ASavedLevelAtEitherLimitPlaysTheNearestLevel) {
    struct Case {
        std::int32_t level;
        int played;  // index
    };
    for (const Case& c : {Case{std::numeric_limits<std::int32_t>::min(), 0}, Case{-2147483647, 0},
                          Case{std::numeric_limits<std::int32_t>::max(), 14}}) {
        SCOPED_TRACE(c.level);
        SavedGame g;
        g.prefs().SetInt(keys::Level, c.level);
        game::GameManager* gm = g.Driving();
        EXPECT_EQ(gm->currentLevelNo, c.played);
        EXPECT_EQ(g.t.LogCount("level " + std::to_string(c.level) + " is not in this scene: playing level " +
                               std::to_string(c.played + 1)),
                  1u);
    }
}
