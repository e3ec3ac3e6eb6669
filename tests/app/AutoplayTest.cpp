#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/Scenes.h"

namespace {

TEST(Autoplay, ReadsALevelRange) {
    struct Case {
        std::string text;
        int first, last;  // 0: refused
        std::string why;
    };
    const std::vector<Case> cases = {
        {"1-15", 1, 15, ""},
        {"3", 3, 3, ""},
        {"14-15", 14, 15, ""},
        {"0-3", 0, 0, "expected levels from 1 to 15, first to last, found \"0-3\""},
        {"5-16", 0, 0, "expected levels from 1 to 15, first to last, found \"5-16\""},
        {"9-3", 0, 0, "expected levels from 1 to 15, first to last, found \"9-3\""},
        {"a-b", 0, 0, "expected levels as A-B or N, found \"a-b\""},
        {"", 0, 0, "expected levels as A-B or N, found \"\""},
        {"2-", 0, 0, "expected levels as A-B or N, found \"2-\""},
    };
    for (const Case& c : cases) {
        const auto range = app::ParseLevelRange(c.text, 15);
        if (c.first == 0) {
            ASSERT_FALSE(range) << c.text;
            EXPECT_EQ(range.error(), c.why);
        } else {
            ASSERT_TRUE(range) << c.text;
            EXPECT_EQ(range->first, c.first);
            EXPECT_EQ(range->last, c.last);
        }
    }
}

// From boot, through the menus, three levels: one line each, each reporting what the game saved.
TEST(Autoplay, PlaysTheLevelsThroughTheMenusAndReportsWhatWasSaved) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    std::ostringstream out;
    app::Autoplay bot({1, 3}, out);
    t->LoadSceneNow(0);
    int frames = 0;
    while (bot.Step(t.world()) == app::Autoplay::Status::Running && frames++ < 60 * 1200) t.Frame();
    EXPECT_EQ(bot.exitCode(), 0) << out.str();

    const std::regex level(
        R"(autoplay level=(\d+) result=completed timeLeft=\d+\.\d pay=(\d+) balance=(\d+))");
    const std::regex bought(R"(autoplay bought truck=(\d+) price=(\d+) balance=(\d+))");
    std::istringstream lines(out.str());
    std::string line;
    int levels = 0, balance = 0;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, level)) {
            EXPECT_EQ(std::stoi(m[1]), ++levels);
            balance += std::stoi(m[2]);
            EXPECT_EQ(std::stoi(m[3]), balance);
        } else if (std::regex_match(line, m, bought)) {
            balance -= std::stoi(m[2]);
            EXPECT_EQ(std::stoi(m[3]), balance);
            EXPECT_EQ(engine::Prefs().GetInt("Velmora" + m[1].str()), 1);
        } else {
            EXPECT_EQ(line.rfind("autoplay done: completed=3 failed=0 balance=" + std::to_string(balance), 0),
                      0u)
                << line;
        }
    }
    EXPECT_EQ(levels, 3);
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalCash), balance);
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::UnlockedMission), 4);
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::Level), 4);  // Next was pressed after the last one
}

}  // namespace
