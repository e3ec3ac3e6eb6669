/*
 * Checks how the calendar's days are read from rewards.json: the shipped file, a folder chosen by
 * environment, malformed files and no file at all. Loading gives either the list of days or one
 * error text that begins with the file's path. Each test gets its own temporary folder and starts
 * with ROADHAUL_CONTENT_DIR unset, because that variable belongs to the whole process and decides
 * where the loader looks. The last test follows a failed load into the panel, which keeps running
 * with nothing to claim.
 */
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
        // The test's name and the process id keep the paths of different tests and of parallel
        // runs apart.
        dir = fs::temp_directory_path() /
              ("roadhaul-rewards-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A value from the surrounding environment would redirect the loader, so the tests that
        // want this folder set the variable themselves.
        unsetenv("ROADHAUL_CONTENT_DIR");
    }
    ~ContentFolder() {
        unsetenv("ROADHAUL_CONTENT_DIR");
        std::error_code ec;
        // With an error code, a failed removal does not throw a filesystem error, which would end
        // the process if it left a destructor.
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& text) {
        const fs::path file = dir / "rewards.json";
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the loader opens it.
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

    const auto content = game::LoadRewardsContent();
    ASSERT_TRUE(content) << content.error();
    const std::vector<game::Rewardd>& days = *content;
    ASSERT_EQ(days.size(), 8u);
    int gold = 0, cash = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        const game::Rewardd& d = days[i];
        (d.type == game::RewardType::GOLD ? gold : cash)++;
        EXPECT_FALSE(d.name.empty());
        EXPECT_GT(d.value, 0);
        if (i > 0) {
            // Growth is strict: two days of equal value fail.
            EXPECT_GT(d.value, days[i - 1].value) << "day " << i + 1;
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
    const auto content = game::LoadRewardsContent();
    ASSERT_TRUE(content) << content.error();
    ASSERT_EQ(content->size(), 1u);
    const game::Rewardd& day = content->front();
    EXPECT_EQ(day.type, game::RewardType::CASH);
    EXPECT_EQ(day.value, 7);
    EXPECT_EQ(day.name, "Cash");
    EXPECT_EQ(day.rewardno, 1);  // the day number when not given
}

// Worded as the trucks and levels files word the same faults: the file, the entry, the problem.
TEST(RewardsContent, ABadFileNamesItselfTheEntryAndTheProblem) {
    struct Case {
        const char* text;  // null: no file
        const char* problem;
    };
    const std::string whole = "must be a whole number from -2147483648 to 2147483647";
    // Builds an otherwise valid file with any number of days; 366 goes one past the limit.
    const auto calendar = [](int count) {
        std::string days;
        for (int i = 0; i < count; ++i)
            days += std::string(i ? "," : "") + R"({"type": "GOLD", "value": 1, "name": "G"})";
        return "{\"days\": [" + days + "]}";
    };
    // Kept in a named string because the table stores the bare pointer from c_str(), which must
    // stay valid through the loop.
    const std::string manyDays = calendar(366);
    // The cut-off text is ten bytes long, so its error is placed at byte 11, just past the end.
    // 1e400 is well-formed JSON but larger than a double can hold, hence its separate message.
    const Case cases[] = {
        {nullptr, "cannot be read"},
        {"{\"days\": [", "not valid JSON at byte 11"},
        {R"({"days": [{"type": "GOLD", "value": 1e400, "name": "G"}]})",
         "not valid JSON (a number out of range)"},
        {"[]", "top level: expected an object with a \"days\" list"},
        {"{\"days\": 3}", "top level: expected a \"days\" list"},
        {"{\"days\": []}", "top level: \"days\" lists no day"},
        {manyDays.c_str(), "top level: \"days\" lists 366 days, at most 365"},
        {R"({"days": [7]})", "days[0]: a day must be an object"},
        {R"({"days": [{"type": "GOLD", "value": 1, "name": "G"}, {"type": "GEMS", "value": 1, "name": "G"}]})",
         "days[1] (\"G\"): \"type\" must be \"GOLD\" or \"CASH\""},
        {R"({"days": [{"value": 1, "name": "G"}]})", "days[0] (\"G\"): \"type\" is missing"},
        {R"({"days": [{"type": "GOLD", "name": "G"}]})", "days[0] (\"G\"): \"value\" is missing"},
        {R"({"days": [{"type": "GOLD", "value": "10", "name": "G"}]})", "days[0] (\"G\"): \"value\" "},
        {R"({"days": [{"type": "GOLD", "value": 1.5, "name": "G"}]})", "days[0] (\"G\"): \"value\" "},
        {R"({"days": [{"type": "GOLD", "value": 3000000000, "name": "G"}]})", "days[0] (\"G\"): \"value\" "},
        {R"({"days": [{"type": "GOLD", "value": -3000000000, "name": "G"}]})", "days[0] (\"G\"): \"value\" "},
        {R"({"days": [{"type": "GOLD", "value": 1}]})", "days[0]: \"name\" is missing"},
        {R"({"days": [{"type": "GOLD", "value": 1, "name": 5}]})", "days[0]: \"name\" must be a text"},
        {R"({"days": [{"type": "GOLD", "value": 1, "name": "G", "rewardno": "x"}]})",
         "days[0] (\"G\"): \"rewardno\" "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.problem);
        ContentFolder folder;
        // A null text writes nothing, so the path names a file that does not exist.
        const fs::path file = k.text ? folder.Write(k.text) : folder.dir / "rewards.json";
        const auto content = game::LoadRewardsContent(file);
        ASSERT_FALSE(content);
        std::string problem = k.problem;
        // A trailing space marks a message that goes on with the shared number rule. A quoted
        // "10", 1.5 and 3000000000 are all expected to end in the same words.
        if (problem.back() == ' ') problem += whole;  // the rule of every whole number
        EXPECT_EQ(content.error(), file.string() + ": " + problem);
    }
}

TEST(RewardsContent, AMissingFileLogsOneLineAndLeavesNothingToClaim) {
    ContentFolder folder;
    setenv("ROADHAUL_CONTENT_DIR", folder.dir.c_str(), 1);
    engine::testing::TestWorld t;
    // Without a list of days the builder loads the content itself, so the variable has to be set
    // first.
    game::DailyRewardsPanel p = game::BuildDailyRewardsPanel(t.world(), nullptr);
    t.Frame();
    const std::string line = (folder.dir / "rewards.json").string() + ": cannot be read";
    EXPECT_EQ(t.LogCount(line), 1u);
    // One line in all: the empty calendar adds no complaint of its own while it is built and first
    // updated.
    EXPECT_EQ(t.Log().size(), 1u);
    EXPECT_TRUE(p.calendar->rewardPrefabs.empty());
    // With no day to pay, a press must leave both the total and the claim time untouched.
    p.claimButton->Press();
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalEarning), 0);
    EXPECT_FALSE(engine::Prefs().HasKey(game::keys::LastClaimedTime));
    t.Advance(1.5);  // the update keeps running
    EXPECT_EQ(p.calendar->status->text, "Claim Your Reward! ");
}
