// What the game shows on the terminal and what goes to its log instead, from the real executable
// with its standard output on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "tests/engine/prefs/TempDir.h"
#include "tests/reliability/Run.h"

using prefs_test::ReadAll;
using prefs_test::TempDir;
using reliability::Lines;
using reliability::RunGame;

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The ad network's debug talk, which belongs in the log only.
const char* const kAdTalk[] = {"**************Baner Loaded*************",
                               "Received paid event. (currency: USD", "Ad Unit ID", "event received"};

// Fifteen levels as the demo plays them into a pipe: a line a level, a purchase and the ends of
// the run, the log where the last line says, and every line the terminal no longer shows in it.
TEST(Terminal, TheDemoPrintsALineAnEventAndLeavesTheDebugTalkToTheLog) {
    TempDir tmp;
    const std::string dir = tmp / "data", log = dir + "/roadhaul.log";
    const auto r = RunGame({"--headless", "--autoplay", "--seed", "1", "--data-dir", dir});
    ASSERT_EQ(r.code, 0) << r.both();
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    EXPECT_LT(lines.size(), 40u) << r.out;
    const std::regex kinds[] = {
        std::regex(R"(Roadhaul \d+\.\d+\.\d+ \xE2\x80\x94 saves in .+ \xE2\x80\x94 headless)"),
        std::regex(R"(autoplay level=\d+ result=completed timeLeft=\d+\.\d pay=\d+ balance=\d+ truck=\d+ )"
                   R"(name="[^"]+")"),
        std::regex(R"(autoplay bought truck=\d+ price=\d+ balance=\d+)"),
        std::regex(R"(autoplay done: completed=15 failed=0 balance=\d+ pay=\d+ gameTime=[\d.]+s )"
                   R"(wallTime=[\d.]+s ratio=\d+)"),
        std::regex("Roadhaul closed; its log is " + dir + "/roadhaul\\.log"),
    };
    int levels = 0;
    for (const std::string& line : lines) {
        bool known = false;
        for (const auto& kind : kinds) known = known || std::regex_match(line, kind);
        EXPECT_TRUE(known) << line;
        levels += line.rfind("autoplay level=", 0) == 0;
    }
    EXPECT_EQ(levels, 15);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Roadhaul closed; its log is " + log);

    const std::string logged = ReadAll(log);
    for (const char* talk : kAdTalk) {
        EXPECT_FALSE(Has(r.out, talk)) << talk;
        EXPECT_TRUE(Has(logged, talk)) << talk;
    }
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A scenario run and a verbose one keep every log line on standard output, each as the log file
// has it; the scenario run adds only its verdict.
TEST(Terminal, AScenarioOrVerboseRunWritesEveryLogLineToStandardOutput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> besides;  // the lines of standard output that are not the log's
    };
    TempDir tmp;
    const std::string script = tmp / "run.scn";
    prefs_test::WriteAll(script, "set-pref-int GDPRShown 1\nwait-scene \"Main Menu\" 10\nwait 3\n");
    const Case cases[] = {
        {"script", {"--script", script}, {"scenario passed: 3 commands"}},
        {"verbose", {"--verbose", "--autoplay", "--levels", "1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = tmp / c.name;
        std::vector<std::string> args = {"--headless", "--seed", "1", "--data-dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunGame(args);
        ASSERT_EQ(r.code, 0) << r.both();
        const auto logged = Lines(ReadAll(dir + "/roadhaul.log"));
        EXPECT_TRUE(Has(r.out, "**************Baner Loaded*************")) << r.out;
        std::vector<std::string> shown, besides;
        for (const std::string& line : Lines(r.out)) {
            // the verbose run's first and last lines and the demo's are the terminal's own
            const bool own = line.starts_with("Roadhaul ") || line.starts_with("scenario passed") ||
                             line.starts_with("autoplay ");
            (own ? besides : shown).push_back(line);
        }
        EXPECT_EQ(shown, logged);
        if (!c.besides.empty()) {
            EXPECT_EQ(besides, c.besides);
        }
    }
}

}  // namespace
