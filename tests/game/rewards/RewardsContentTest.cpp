#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/progress/ProgressKeys.h"
#include "game/rewards/DailyRewardds.h"
#include "game/rewards/RewardsContent.h"
#include "game/rewards/RewardsPanel.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards; ROADHAUL_CONTENT_DIR is restored too.
struct ContentFolder {
    fs::path dir;
    ContentFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("roadhaul-rewards-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        unsetenv("ROADHAUL_CONTENT_DIR");
    }
    ~ContentFolder() {
        unsetenv("ROADHAUL_CONTENT_DIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& text) {
        const fs::path file = dir / "rewards.json";
        std::ofstream(file) << text;
        return file;
    }
};

}  // namespace

TEST(RewardsContent, TheShippedCalendarHasEightGrowingDaysOfGoldAndCash) {
    ContentFolder folder;
    EXPECT_EQ(game::ContentDir().filename(), "content");
    if (const char* source = std::getenv("ROADHAUL_SOURCE_DIR")) {  // set under CTest
        EXPECT_TRUE(fs::equivalent(game::ContentDir(), fs::path(source) / "content"));
    }

    const game::RewardsContent content = game::LoadRewardsContent();
    ASSERT_TRUE(content.ok()) << content.error;
    ASSERT_EQ(content.days.size(), 8u);
    int gold = 0, cash = 0;
    for (size_t i = 0; i < content.days.size(); ++i) {
        const game::Rewardd& d = content.days[i];
        (d.type == game::RewardType::GOLD ? gold : cash)++;
        EXPECT_FALSE(d.name.empty());
        EXPECT_GT(d.value, 0);
        if (i > 0) {
            EXPECT_GT(d.value, content.days[i - 1].value) << "day " << i + 1;
        }
    }
    EXPECT_GT(gold, 0);
    EXPECT_GT(cash, 0);
}

TEST(RewardsContent, TheFolderCanBeChosenByEnvironment) {
    ContentFolder folder;
    folder.Write(R"({"days": [{"type": "CASH", "value": 7, "name": "Cash"}]})");
    setenv("ROADHAUL_CONTENT_DIR", folder.dir.c_str(), 1);
    EXPECT_EQ(game::ContentDir(), folder.dir);
    const game::RewardsContent content = game::LoadRewardsContent();
    ASSERT_TRUE(content.ok()) << content.error;
    ASSERT_EQ(content.days.size(), 1u);
    EXPECT_EQ(content.days[0].type, game::RewardType::CASH);
    EXPECT_EQ(content.days[0].value, 7);
    EXPECT_EQ(content.days[0].name, "Cash");
    EXPECT_EQ(content.days[0].rewardno, 1);  // the day number when not given
}

TEST(RewardsContent, ABadFileNamesItselfAndTheProblem) {
    struct Case {
        const char* text;  // null: no file
        const char* problem;
    };
    const Case cases[] = {
        {nullptr, "cannot be opened"},
        {"{\"days\": [", "not valid JSON"},
        {"[]", "expected an object with a \"days\" list"},
        {"{\"days\": 3}", "expected a \"days\" list"},
        {"{\"days\": []}", "\"days\" is empty"},
        {R"({"days": [7]})", "day 1: expected an object"},
        {R"({"days": [{"type": "GOLD", "value": 1, "name": "G"}, {"type": "GEMS", "value": 1, "name": "G"}]})",
         "day 2: \"type\" must be \"GOLD\" or \"CASH\""},
        {R"({"days": [{"type": "GOLD", "name": "G"}]})", "day 1: \"value\" is missing"},
        {R"({"days": [{"type": "GOLD", "value": "10", "name": "G"}]})",
         "day 1: \"value\" must be a whole number"},
        {R"({"days": [{"type": "GOLD", "value": 1.5, "name": "G"}]})",
         "day 1: \"value\" must be a whole number"},
        {R"({"days": [{"type": "GOLD", "value": 3000000000, "name": "G"}]})",
         "day 1: \"value\" does not fit in 32 bits"},
        {R"({"days": [{"type": "GOLD", "value": -3000000000, "name": "G"}]})",
         "day 1: \"value\" does not fit in 32 bits"},
        {R"({"days": [{"type": "GOLD", "value": 1}]})", "day 1: \"name\" must be a text"},
        {R"({"days": [{"type": "GOLD", "value": 1, "name": "G", "rewardno": "x"}]})",
         "day 1: \"rewardno\" must be a whole number"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.problem);
        ContentFolder folder;
        const fs::path file = k.text ? folder.Write(k.text) : folder.dir / "rewards.json";
        const game::RewardsContent content = game::LoadRewardsContent(file);
        EXPECT_FALSE(content.ok());
        EXPECT_TRUE(content.days.empty());
        EXPECT_EQ(content.error.rfind(file.string() + ": " + k.problem, 0), 0u) << content.error;
    }
}

TEST(RewardsContent, AMissingFileLogsOneLineAndLeavesNothingToClaim) {
    ContentFolder folder;
    setenv("ROADHAUL_CONTENT_DIR", folder.dir.c_str(), 1);
    engine::testing::TestWorld t;
    game::DailyRewardsPanel p = game::BuildDailyRewardsPanel(t.world(), nullptr);
    t.Frame();
    const std::string line = (folder.dir / "rewards.json").string() + ": cannot be opened";
    EXPECT_EQ(t.LogCount(line), 1u);
    EXPECT_EQ(t.Log().size(), 1u);
    EXPECT_TRUE(p.calendar->rewardPrefabs.empty());
    p.claimButton->Press();
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalEarning), 0);
    EXPECT_FALSE(engine::Prefs().HasKey(game::keys::LastClaimedTime));
    t.Advance(1.5);  // the update keeps running
    EXPECT_EQ(p.calendar->status->text, "Claim Your Reward! ");
}
