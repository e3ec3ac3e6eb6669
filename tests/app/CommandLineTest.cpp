/*
 * Checks the command line from raw arguments to the answer or options they produce, and the texts
 * that describe it. Parsing cases cover window sizes, requests answered at once, such as the
 * version, and options that let the game run. The help is the reference for the rest: its options
 * must appear in the manual page, and the control descriptions it prints come from the same
 * default bindings that the README block must match word for word.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "app/CommandLine.h"
#include "engine/input/Controls.h"

namespace {

TEST(WindowSize, ReadsWidthByHeight) {
    // Both ends of the range are tried: 160x90 passes and 100x50 does not, while a side of 16384
    // passes and 16385 does not. The x may be a capital. Signs and spaces are refused even where a
    // lenient number reader would skip them. The first oversized width is 2^32 + 1280, which would
    // become 1280 if cut to 32 bits.
    struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720},
        {"1920X1080", true, 1920, 1080},
        {"160x90", true, 160, 90},
        {"100x50", false, 0, 0},
        {"1280", false, 0, 0},
        {"1280x720x3", false, 0, 0},
        {"x720", false, 0, 0},
        {"1280*720", false, 0, 0},
        {"99999x720", false, 0, 0},
        {"", false, 0, 0},
        // past the range of an int: refused, not wrapped round to 1280x720
        {"4294968576x720", false, 0, 0},
        {"1280x4294967986", false, 0, 0},
        {"99999999999999999999x720", false, 0, 0},
        {"-1280x720", false, 0, 0},
        {"+1280x720", false, 0, 0},
        {" 1280x720", false, 0, 0},
        {"1280x 720", false, 0, 0},
        {"1280x720 ", false, 0, 0},
        {"16384x16384", true, 16384, 16384},
        {"16385x720", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto size = app::ParseWindowSize(c.text);
        // Stops the test on a mismatch, because the lines below read either the size or the error,
        // depending on c.ok.
        ASSERT_EQ(size.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size->width, c.w) << c.text;
            EXPECT_EQ(size->height, c.h) << c.text;
        } else {
            // The rejected text is repeated unchanged at the end, so for empty input the message
            // stops after "found ".
            EXPECT_EQ(size.error(), std::string("expected a size like 1280x720, found ") + c.text);
        }
    }
}

}  // namespace

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpTellsRangesControlsExamplesAndTheSavesInPlainWords) {
    const std::string help = app::HelpText();
    // Column spacing and the line break before --autoplay are part of the expected text, so a
    // change of layout fails here as well as a change of wording.
    for (const char* part :
         {"--fixed-dt SECONDS        Seconds of game time per frame, 0.001 to 0.1",
          "--fps N                   Frames per second a window aims at, 10 to 480",
          "--seconds SECONDS         Stop after this many seconds of game time, 0 to 10000000", "--pace PACE",
          "--verbose", "--version", "--log FILE", "needs\n                            --autoplay",
          "W or Up                   drive", "C                         camera view",
          "Backspace                 put the truck back on the road", "Gamepad Start             pause",
          "  roadhaul\n", "  roadhaul --headless --script level.scn\n", "  roadhaul --headless --autoplay",
          "$XDG_DATA_HOME/roadhaul/progress.db", "roadhaul.log"})
        EXPECT_TRUE(Has(help, part)) << part << "\n" << help;
    // the parser's own notation is no help to a player
    for (const char* notation : {"FLOAT", "INT:", "TEXT", "UINT", "in [", "Needs:", ":FILE", "--help-man"})
        EXPECT_FALSE(Has(help, notation)) << notation << "\n" << help;
}

// The manual page is written from the same table: every option of the help is in it.
TEST(CommandLine, TheManualPageHoldsEveryOptionOfTheHelp) {
    const std::string help = app::HelpText(), man = app::ManPage();
    // A result of 0 from rfind limited to position 0 means the page starts with this header.
    EXPECT_EQ(man.rfind(".TH ROADHAUL 6 ", 0), 0u);
    int options = 0;
    // An option in the help is recognised by a line that starts with two spaces and two dashes.
    for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) {
        // Adding 5 skips the newline, the spaces and the dashes; the name then runs to the next
        // space or newline. For "--fixed-dt SECONDS" that leaves "fixed-dt".
        const std::string name = help.substr(at + 5, help.find_first_of(" \n", at + 5) - at - 5);
        // In roff, \fB switches to bold and \- prints a literal minus, so each dash of the name
        // needs escaping too: fixed-dt is looked up as \fB\-\-fixed\-dt.
        std::string roff = "\\fB\\-\\-";
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_TRUE(Has(man, roff)) << name;
        ++options;
    }
    // A lower bound keeps the test from passing when the loop finds no options, for instance after
    // a change in the help's indentation.
    EXPECT_GE(options, 15);
}

TEST(CommandLine, AnswersAtOnceOrRunsWithTheOptions) {
    struct Case {
        std::vector<std::string> args;
        bool run;
        std::string out;  // its start, when not running
        // Empty means that no pace was given, which differs from 0.0, the value that "max"
        // produces.
        std::optional<double> pace;
        // Set by a fixed time step and by the paces "max" and "20", but not by "real".
        bool virtualTime = false;
        std::string quality;
    };
    const Case cases[] = {
        {{"--version"}, false, std::string("roadhaul ") + app::Version() + "\n", {}},
        {{"--help"}, false, "Roadhaul " + std::string(app::Version()) + ": ", {}},
        {{"-h"}, false, "Roadhaul ", {}},
        {{"--help-man"}, false, ".TH ROADHAUL 6", {}},
        {{}, true, "", {}},
        {{"--pace", "real"}, true, "", 1.0},
        {{"--pace", "max"}, true, "", 0.0, true},
        {{"--pace", "20"}, true, "", 20.0, true},
        {{"--fixed-dt", "0.02"}, true, "", {}, true},
        {{"--quality", "low"}, true, "", {}, false, "low"},
        {{"--quality", "high"}, true, "", {}, false, "high"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "nothing" : c.args[0]);
        const app::CommandLine line = app::ParseCommandLine(c.args);
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.exitCode, 0);
        EXPECT_EQ(line.err, "");
        EXPECT_EQ(line.out.rfind(c.out, 0), 0u) << line.out;
        // Requests such as --help end here, since options matter only to a run that goes ahead.
        if (!c.run) continue;
        EXPECT_EQ(line.options.pace, c.pace);
        EXPECT_EQ(line.options.virtualTime, c.virtualTime);
        EXPECT_EQ(line.options.quality, c.quality);
    }
    EXPECT_TRUE(std::regex_match(app::Version(), std::regex(R"(\d+\.\d+\.\d+)"))) << app::Version();
}

TEST(CommandLine, QualityIsOneOfThreeLevels) {
    // Matching is case-sensitive, so "Low" is refused, and an empty value does not fall back to a
    // default.
    for (const char* bad : {"ultra", "Low", ""}) {
        const app::CommandLine line = app::ParseCommandLine({"--quality", bad});
        EXPECT_FALSE(line.run) << bad;
        // A bad value exits with 2, while help and version requests exit with 0.
        EXPECT_EQ(line.exitCode, 2) << bad;
        EXPECT_TRUE(Has(line.err, std::string("expected low, medium or high, found ") + bad)) << line.err;
    }
    EXPECT_TRUE(Has(app::HelpText(), "--quality LEVEL")) << app::HelpText();
}

}  // namespace

// The README's controls are the bindings' own description, as the help's are.
TEST(CommandLine, TheReadmeTellsTheDefaultBindings) {
    std::ifstream file(ROADHAUL_README);
    ASSERT_TRUE(file) << ROADHAUL_README;
    // The extra parentheses around the first iterator matter: without them C++ would read this
    // line as a function declaration.
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- controls: engine::input::BindingsText -->\n",
                      end = "<!-- end of controls -->";
    const size_t from = readme.find(begin), to = readme.find(end);
    // Both markers must be found, in this order, or the length computed below would wrap round,
    // being unsigned.
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
    // The begin marker includes its newline and is 47 characters long: found at 100, with the end
    // marker at 400, it gives 253 characters from 147.
    const std::string block = readme.substr(from + begin.size(), to - from - begin.size());
    // The leading newline stands for a blank line between the marker and the bindings.
    const std::string want = "\n" + engine::input::BindingsText(engine::input::Bindings::Defaults()) + "\n";
    EXPECT_EQ(block, want);
    // Ties the help to the same bindings, so a changed description has to show up in both places.
    for (const auto& row : engine::input::DescribeBindings(engine::input::Bindings::Defaults()))
        EXPECT_TRUE(Has(app::HelpText(), row.does)) << row.does;
}
