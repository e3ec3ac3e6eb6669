/*
 * Checks the automatic player from its level range argument to the saved progress it leaves
 * behind. The two play tests set up a game world, load scene 0, then alternate a bot step with a
 * world frame until the bot stops running. Their evidence is the text the bot writes: one test
 * recomputes the money from plain report lines and compares it with the stored preferences, the
 * other replays terminal redraws to see the finished table.
 */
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
    // The upper bound, 15, is passed in by the loop below. A single number gives a range of one
    // level, so "3" is 3 to 3. Text of the right shape but out of bounds or reversed gets one
    // message, and text of the wrong shape, such as "2-", gets another.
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
    // The cap of 60 * 1200, or 72000 frames, ends the loop if the bot never finishes; the output
    // is then printed should the exit code check fail.
    int frames = 0;
    while (bot.Step(t.world()) == app::Autoplay::Status::Running && frames++ < 60 * 1200) t.Frame();
    EXPECT_EQ(bot.exitCode(), 0) << out.str();

    const std::regex level(
        R"(autoplay level=(\d+) result=completed timeLeft=\d+\.\d pay=(\d+) balance=(\d+) truck=\d+ name="[^"]+")");
    const std::regex bought(R"(autoplay bought truck=(\d+) price=(\d+) balance=(\d+))");
    std::istringstream lines(out.str());
    std::string line;
    // Pay only grows, while balance also falls with purchases. If a level paid 500 and a truck
    // then cost 300, balance would be 200 and pay still 500.
    int levels = 0, balance = 0, pay = 0;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, level)) {
            // Counting up inside the comparison also checks the order: the level lines must read
            // 1, 2, 3.
            EXPECT_EQ(std::stoi(m[1]), ++levels);
            balance += std::stoi(m[2]);
            pay += std::stoi(m[2]);
            EXPECT_EQ(std::stoi(m[3]), balance);
        } else if (std::regex_match(line, m, bought)) {
            balance -= std::stoi(m[2]);
            EXPECT_EQ(std::stoi(m[3]), balance);
            // The key is built from the truck number in the line, so truck=2 is looked up as
            // "Velmora2".
            EXPECT_EQ(engine::Prefs().GetInt("Velmora" + m[1].str()), 1);
        } else {
            // A line matching neither pattern has to be the summary. Searching with rfind from
            // position 0 can only match at the start, so whatever follows the pay is left
            // unchecked.
            EXPECT_EQ(line.rfind("autoplay done: completed=3 failed=0 balance=" + std::to_string(balance) +
                                     " pay=" + std::to_string(pay),
                                 0),
                      0u)
                << line;
        }
    }
    // Without this count, a run that printed too few level lines would pass the loop above.
    EXPECT_EQ(levels, 3);
    // The balance added up from the report must equal the stored cash, which also means the run
    // started from zero.
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalCash), balance);
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::UnlockedMission), 4);
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::Level), 4);  // Next was pressed after the last one
}

// For a person at a terminal: a header, the level being driven on a line redrawn in place, then
// its row over that line, and the summary.
TEST(Autoplay, ShowsATableWithTheLevelBeingDrivenRedrawnInPlace) {
    engine::testing::TestWorld t;
    game::SetUpWorld(t.world(), true);
    std::ostringstream out;
    app::Autoplay bot({1, 1}, out);
    bot.SetReport(app::Autoplay::Report::Table);
    t->LoadSceneNow(0);
    int frames = 0;
    while (bot.Step(t.world()) == app::Autoplay::Status::Running && frames++ < 60 * 600) t.Frame();
    ASSERT_EQ(bot.exitCode(), 0) << out.str();

    // Carriage return goes back to the start of the line, and the escape sequence clears from
    // there to its end.
    const std::string erase = "\r\x1b[K";
    std::vector<std::string> lines;  // as the terminal ends up showing them
    std::istringstream text(out.str());
    // Redraws contain no newline, so one getline returns each version of a row run together.
    // Keeping what follows the last erase leaves the text a viewer would finally see.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line.substr(line.rfind(erase) + erase.size()));
    // Header, level row, summary and timing. The test stops here on another count, since the
    // checks below index all four.
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"( +# +level +result +time left +pay +balance +truck)")))
        << lines[0];
    EXPECT_TRUE(
        std::regex_match(lines[1], std::regex(R"( +1  Timber run +completed +\d+\.\d s +\d+ +\d+  Hauler)")))
        << lines[1];
    EXPECT_TRUE(
        std::regex_match(lines[2], std::regex(R"(1 level completed, 0 failed; total pay \d+, balance \d+)")))
        << lines[2];
    // The timing depends on the machine, so only its form is checked.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(.+ of game time in .+ s \(\d+ times real time\))")))
        << lines[3];
    // the drive, drawn over itself before the row took its place
    EXPECT_TRUE(std::regex_search(
        out.str(), std::regex(R"(\r\x1b\[K +1  Timber run +\[[#.]{16}\] +\d+ of \d+ m +)"
                              R"(\d+ s left  fuel +\d+ %\r\x1b\[K +1  Timber run +completed)")))
        << out.str();
}

}  // namespace
