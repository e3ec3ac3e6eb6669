/*
 * Takes scenario text all the way to a verdict: words, parsed commands, then a run against a live
 * test world. ParseScenario gives either a Scenario or an error that names the line, and a
 * ScenarioRunner is then stepped between frames until it passes or fails. Two helpers carry that
 * path, so a test can compare one returned string, which is empty for a pass. The last tests add
 * commands of their own, which both the parser and the runner have to be given.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/Scenario.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/prefs/TempDir.h"

using namespace engine::testing;

namespace {

// ASSERT macros do not work in a function that returns a value, so a parse error is recorded with
// ADD_FAILURE and the test goes on with an empty scenario. Tests of parse errors call
// ParseScenario directly.
Scenario Parse(const std::string& text, const ScenarioCommands& commands = {}) {
    auto r = ParseScenario(text, commands);
    if (!r) {
        ADD_FAILURE() << r.error();
        return {};
    }
    return std::move(r).value();
}

// Runs a scenario against a TestWorld until it passes or fails; returns the failure text.
std::string RunScenario(engine::testing::TestWorld& t, const std::string& text,
                        const ScenarioCommands& commands = {}, int maxFrames = 100000) {
    // The parser and the runner get the same set, because the runner looks commands up in its own
    // set and fails on one it lacks.
    ScenarioRunner runner(Parse(text, commands), commands);
    // The step comes before the frame, so a scenario whose commands need no time ends without
    // running one. The limit turns an endless scenario into a text that no test expects, instead
    // of a hang.
    for (int i = 0; i < maxFrames; ++i) {
        auto s = runner.Step(t.world());
        if (s == ScenarioRunner::Status::Passed) return "";
        if (s == ScenarioRunner::Status::Failed) return runner.failure();
        t.Frame();
    }
    return "did not end";
}

}  // namespace

TEST(ScenarioParser, WordsQuotesEscapesAndComments) {
    auto tokens = Tokenize(R"(click "Buy \"Big\" Truck"  # a comment)");
    ASSERT_TRUE(tokens);
    EXPECT_EQ(*tokens, (std::vector<std::string>{"click", "Buy \"Big\" Truck"}));
    Scenario sc = Parse("# header\n\nframes 3\n  set-pref-string \"my key\" \"a\\\\b\"\n");
    ASSERT_EQ(sc.commands.size(), 2u);
    EXPECT_EQ(sc.commands[1].line, 4);
    EXPECT_EQ(sc.commands[1].args, (std::vector<std::string>{"my key", "a\\b"}));
}

TEST(ScenarioParser, MalformedLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    // A byte-order mark is skipped at the very start of the text, but on a later line it stays
    // part of the word and makes the command unknown. The literals are split after \xBF because a
    // hex escape swallows the hex digits that follow it, and the f of frames is one. 1e999 is too
    // large for a double and is refused, not turned into infinity.
    for (Case c : {
             Case{"frames 1\nfly 3", 2, "unknown command \"fly\""},
             Case{"\xEF\xBB\xBF"
                  "frames 1\nfly 3",
                  2, "unknown command \"fly\""},  // a byte-order mark
             Case{"frames 1\n\xEF\xBB\xBF"
                  "frames 1",
                  2,
                  "unknown command \"\xEF\xBB\xBF"
                  "frames\""},
             Case{"frames x", 1, "frames: expected a whole number, found \"x\""},
             Case{"frames -1", 1, "frames: expected a frame count of 0 or more, found -1"},
             Case{"wait 1e999", 1, "wait: expected a number, found \"1e999\""},
             Case{"click \"OK", 1, "unterminated quote"},
             Case{"click \"a\\q\"", 1, "unknown escape \\q"},
             Case{"click", 1, "click takes 1 argument, found 0"},
             Case{"expect-active Panel maybe", 1, "expect-active: expected true or false, found \"maybe\""},
             Case{"input gas 1", 1, "input: expected throttle, steer, brake or handbrake, found \"gas\""},
             Case{"input steer 2", 1, "input: expected an input from -1 to 1, found 2"},
             Case{"call GameManager", 1, "call: expected Type.Operation, found \"GameManager\""},
             Case{"expect-pref-int Level 99999999999", 1,
                  "expect-pref-int: expected a whole number, found \"99999999999\""},
         }) {
        auto r = ParseScenario(c.text, {});
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), "scenario line " + std::to_string(c.line) + ": " + c.message) << c.text;
    }
}

TEST(ScenarioRunner, PassingScenarioRunsFramesAndChecksState) {
    engine::testing::TestWorld t;
    // The pref commands take no frames. Of the 100 frames counted below, 10 come from the frames
    // command and 90 from the 1.5 s wait, at 60 frames a second. A missing int reads as 0, so
    // expecting 0 for it passes.
    EXPECT_EQ(RunScenario(t,
                          "set-pref-int Level 3\n"
                          "frames 10\n"
                          "expect-pref-int Level 3\n"
                          "expect-pref-between Level 1 15\n"
                          "set-pref-string \"last claim\" \"3/3/2025 2:05:09 PM\"\n"
                          "expect-pref-string \"last claim\" \"3/3/2025 2:05:09 PM\"\n"
                          "delete-pref \"last claim\"\n"
                          "expect-no-pref \"last claim\"\n"
                          "expect-pref-int Missing 0\n"
                          "wait 1.5\n"),
              "");
    EXPECT_GE(t->time().time, 1.5);
    EXPECT_EQ(t->time().frameCount, 100u);
}

TEST(ScenarioRunner, FailedExpectationsNameTheLineAndWhatWasFound) {
    engine::testing::TestWorld t;
    engine::Prefs().SetInt("Level", 2);
    struct Case {
        const char* text;
        const char* failure;
    };
    for (Case c : {
             Case{"frames 1\nexpect-pref-int Level 3", "scenario line 2: expected Level = 3, found 2"},
             Case{"expect-pref-int Nothing 3",
                  "scenario line 1: expected Nothing = 3, found no value (reads 0)"},
             Case{"expect-no-pref Level", "scenario line 1: expected no value for Level, found one"},
             Case{"click \"Go\"",
                  "scenario line 1: expected a visible, interactable button \"Go\", found none"},
             Case{"call Nobody.Op",
                  "scenario line 1: expected an enabled Nobody on an active object, found none"},
             Case{"wait-scene \"Game Play\" 1",
                  "scenario line 1: expected scene \"Game Play\" within 1 s, found \"\""},
             Case{"expect-log \"hello\"", "scenario line 1: expected a log line \"hello\", found none"},
         }) {
        EXPECT_EQ(RunScenario(t, c.text), c.failure) << c.text;
    }
}

TEST(ScenarioRunner, TimeScaleZeroMakesAGameTimeWaitFailInsteadOfHanging) {
    engine::testing::TestWorld t;
    t->time().timeScale = 0;
    // Game time does not advance at scale 0, so the 2 s can never pass. If the runner just kept
    // waiting, the helper would return its frame-limit text, which lacks the words looked for.
    const std::string failure = RunScenario(t, "wait 2");
    EXPECT_NE(failure.find("standing still"), std::string::npos) << failure;
}

TEST(ScenarioRunner, ClickGoesThroughTheHitTestAndTextsMustBeVisible) {
    engine::testing::TestWorld t;
    engine::GameObject* canvas = t.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* b = t.Create("PlayButton", canvas);
    b->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {300, 100});
    b->AddComponent<engine::Image>();
    auto* button = b->AddComponent<engine::Button>();
    engine::GameObject* label = t.Create("Label", b);
    label->AddComponent<engine::RectTransform>()->Stretch();
    label->AddComponent<engine::Text>()->text = "PLAY";
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    // A button is found by its label's text or by its object's name, so both click lines press the
    // same button and the count reaches 2.
    EXPECT_EQ(RunScenario(t, "click \"PLAY\"\nclick PlayButton\nexpect-text PLAY\nexpect-active Label true"),
              "");
    EXPECT_EQ(clicks, 2);

    // The cover is a later child of the same canvas and fills it, so it lies over the button's
    // centre and takes the hit there.
    engine::GameObject* cover = t.Create("Cover", canvas);
    cover->AddComponent<engine::RectTransform>()->Stretch();
    cover->AddComponent<engine::Image>();
    EXPECT_EQ(RunScenario(t, "click PLAY"),
              "scenario line 1: expected button \"PLAY\" to take a click at its centre, found it covered");
    // The label's own active flag is untouched. It counts as inactive, and its text as not
    // visible, because its parent is off.
    b->SetActive(false);
    EXPECT_EQ(RunScenario(t, "expect-no-text PLAY\nexpect-active Label false"), "");
}

TEST(ScenarioRunner, DumpUiWritesTheLayoutForTheWindowAsJson) {
    engine::testing::TestWorld t;
    engine::ui::UiLayout::Of(t.world()).window = {720, 1280};
    engine::GameObject* canvas = t.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* b = t.Create("PauseButton", canvas);
    b->AddComponent<engine::RectTransform>()->Place({1, 0}, {-40, 40}, {200, 100});
    b->AddComponent<engine::Button>();
    prefs_test::TempDir dir;

    ASSERT_EQ(RunScenario(t, "dump-ui \"" + (dir / "ui.json") + "\""), "");
    std::ifstream in(dir / "ui.json");
    const auto doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["window"], nlohmann::json::array({720, 1280}));
    EXPECT_TRUE(doc["banner"].is_null());
    ASSERT_EQ(doc["widgets"].size(), 1u);
    EXPECT_EQ(doc["widgets"][0]["name"], "PauseButton");
    EXPECT_EQ(doc["widgets"][0]["kind"], "button");
    EXPECT_EQ(doc["widgets"][0]["interactable"], true);
    // The first number is the left edge and the third the width, so their sum is the right edge.
    // The 40-unit inset shrinks by 14/22 in this window to about 25.45 pixels, which puts the edge
    // near 694.55.
    const auto& rect = doc["widgets"][0]["rect"];
    EXPECT_NEAR(rect[0].get<double>() + rect[2].get<double>(), 720 - 40 * 14.0 / 22, 0.01);  // the right edge

    EXPECT_EQ(
        RunScenario(t, "dump-ui \"" + (dir / "missing/ui.json") + "\""),
        "scenario line 1: dump-ui \"" + (dir / "missing/ui.json") + "\" failed: the file cannot be written");
}

TEST(ScenarioCommands, WithoutTheLayersAboveTheirCommandsAreUnknownByName) {
    EXPECT_EQ(ParseScenario("frames 1\ndrive-to-finish", {}).error(),
              "scenario line 2: unknown command \"drive-to-finish\"");
    EXPECT_EQ(ParseScenario("screenshot \"menu.png\"", {}).error(),
              "scenario line 1: unknown command \"screenshot\"");

    // a scenario read with more commands than its runner has
    ScenarioCommands more;
    // The parser knows honk through this set, while the runner below is given an empty one. frames
    // 0 needs no frame, so a single Step gets as far as honk.
    more.Add({.name = "honk", .run = [](ScenarioStep&) {}});
    engine::testing::TestWorld t;
    ScenarioRunner runner(Parse("frames 0\nhonk", more), ScenarioCommands{});
    EXPECT_EQ(runner.Step(t.world()), ScenarioRunner::Status::Failed);
    EXPECT_EQ(runner.failure(), "scenario line 2: unknown command \"honk\"");
}

TEST(ScenarioCommands, ARowAddedAboveTheEngineParsesRunsAndFailsInItsOwnWords) {
    int honks = 0;
    ScenarioCommands commands;
    // A value is judged twice while parsing: 7 falls outside the range given to Within, while 0 is
    // in range but check refuses it. run is called later by the runner, and the text it gives to
    // Fail is prefixed with the line but not with the command's name.
    commands.Add({.name = "expect-honks",
                  .required = {ScenarioArg::Integer().Within(0, 3, "from 0 to 3 honks")},
                  .run =
                      [&honks](ScenarioStep& s) {
                          if (honks != s.Integer(0))
                              s.Fail("expected " + s.args[0] + " honks, found " + std::to_string(honks));
                      },
                  .check = [](const std::vector<std::string>& a) -> std::optional<std::string> {
                      if (a[0] == "0") return "expected a honk or more, found none";
                      return std::nullopt;
                  }});
    commands.Add({.name = "wait-honk",
                  .optional = {ScenarioArg::Seconds()},
                  .runsFrames = true,
                  .run = [&honks](ScenarioStep& s) {
                      const double timeout = s.args.empty() ? 5.0 : s.Number(0);
                      // The wait goes on over later frames, after run has returned, so timeout is
                      // captured by value. honks belongs to the test and outlives the runner, so a
                      // reference will do.
                      s.WaitUntil([&honks] { return honks > 0; },
                                  [timeout] {
                                      return "expected a honk within " + std::to_string(int(timeout)) + " s";
                                  },
                                  timeout);
                  }});
    EXPECT_THROW(commands.Add({.name = "frames"}), std::invalid_argument);

    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {
             Case{"expect-honks", "scenario line 1: expect-honks takes 1 argument, found 0"},
             Case{"expect-honks 7", "scenario line 1: expect-honks: expected from 0 to 3 honks, found 7"},
             Case{"expect-honks 0", "scenario line 1: expect-honks: expected a honk or more, found none"},
             Case{"wait-honk 1 2", "scenario line 1: wait-honk takes 0 or 1 argument, found 2"},
             Case{"wait-honk -1", "scenario line 1: wait-honk: expected seconds from 0 to 1000000, found -1"},
         }) {
        auto r = ParseScenario(c.text, commands);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error);
    }

    engine::testing::TestWorld t;
    EXPECT_EQ(RunScenario(t, "frames 1\nwait-honk 1", commands),
              "scenario line 2: expected a honk within 1 s");
    EXPECT_GE(t->time().unscaledTime, 1.0);
    honks = 2;
    EXPECT_EQ(RunScenario(t, "wait-honk\nexpect-honks 2\nexpect-honks 3", commands),
              "scenario line 3: expected 3 honks, found 2");
}
