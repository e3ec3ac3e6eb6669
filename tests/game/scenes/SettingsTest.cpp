// The settings panel and the controls page, worked through their widgets as a player (or QA's
// scenario) would: what each changes, kept across a restart, the reset, rebinding, and the
// question a close of the window asks during a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adnet/Policy.h"
#include "adnet/WorldLink.h"
#include "engine/core/Lighting.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteStore.h"
#include "engine/testing/Scenario.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Display.h"
#include "engine/ui/Layout.h"
#include "game/common/AudioControlls.h"
#include "game/level/DriveReadout.h"
#include "game/menus/LeaveQuestion.h"
#include "game/menus/Settings.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/ScenarioCommands.h"
#include "game/scenes/Scenes.h"
#include "tests/game/scenes/GamePlayFixture.h"

namespace {

using engine::input::Action;
using engine::input::Key;
using engine::input::PlayerInput;
using engine::testing::ScenarioRunner;
namespace keys = game::keys;

// Runs scenario lines; the failure, or empty when they pass.
std::string Play(engine::testing::TestWorld& t, const std::string& steps) {
    // Each call registers and parses afresh, so only the world carries over from one call to the
    // next.
    engine::testing::ScenarioCommands commands;
    game::RegisterScenarioCommands(commands);
    auto parsed = engine::testing::ParseScenario(steps, commands);
    // A mistake in the steps comes back as text like any failure, so a test that compares with ""
    // reports it.
    if (!parsed) return parsed.error();
    ScenarioRunner runner(std::move(parsed).value(), commands);
    auto status = runner.Step(t.world());
    // At the 1/50 s step of `Game`, 5000 frames are 100 seconds of game time.
    for (int frames = 0; status == ScenarioRunner::Status::RunFrame && frames < 5000; ++frames) {
        t.Frame();
        status = runner.Step(t.world());
    }
    return status == ScenarioRunner::Status::Passed ? "" : runner.failure();
}

// Works only on a newly made `Game`, since it starts at the consent dialog of the first scene. It
// leaves the settings panel open, which the steps after it rely on.
constexpr const char* kToSettings =
    "frames 2\nclick \"ACCEPT\"\nwait-scene \"Main Menu\" 10\nframes 5\nclick \"SettingsButton\"\n"
    "expect-active \"SettingsPanel\" true";

// The whole game, from its start, with its saved values in `store` (a memory store when null).
struct Game {
    engine::testing::TestWorld t{1.0 / 50};
    explicit Game(std::shared_ptr<engine::KeyValueStore> store = nullptr) {
        // The store has to be in place before SetUpWorld, so that the values saved in it are there
        // when the game starts.
        if (store) t->SetService(std::make_shared<engine::PlayerPrefs>(std::move(store)));
        adnet::Install(t.world(), adnet::DeliveryPolicy::Parse("offline", 1).value(), true);
        game::SetUpWorld(t.world(), true);
        // The first scene is loaded but has had no frame yet, so a test runs at least one before
        // it looks at anything.
        t->LoadSceneNow(0);
    }
    engine::World& w() { return t.world(); }
};

TEST(SettingsPanel, EachWidgetSavesItsValueAndAppliesItAtOnce) {
    Game g;
    ASSERT_EQ(Play(g.t, kToSettings), "");
    struct Case {
        const char* step;
        std::string_view key;
        // Sliders and the text size save whole percentages, while the live values are fractions: a
        // saved 150 goes with a steering rate of 1.5.
        int saved;
        // Empty where only the saved value is checked.
        std::function<bool(engine::World&)> applied;
    };
    auto& w = g.w();
    // The rows run in order in one game, so a row can build on the one before: the first click on
    // TextSizeChoice goes to 125 and the second to 150.
    const Case cases[] = {
        {"set-slider \"MasterSlider\" 40", keys::MasterVolume, 40, {}},
        {"set-slider \"MusicSlider\" 30", keys::MusicVolume, 30, {}},
        {"set-slider \"EffectsSlider\" 20", keys::EffectsVolume, 20,
         [](engine::World&) {
             // The proof here is a sound: moving the effects slider must leave the click clip
             // playing. A missing instance or clip gives false, so the row fails instead of
             // crashing.
             auto* sounds = game::AudioControlls::instance.get();
             return sounds && sounds->settingsClickClip && sounds->settingsClickClip->isPlaying();
         }},
        {"click \"MuteSwitch\"", keys::Mute, 1, {}},
        {"click \"QualityChoice\"", keys::Quality, 0,
         [](engine::World& w) { return engine::GraphicsQuality::Of(w).level() == engine::Quality::Low; }},
        {"click \"FullscreenSwitch\"", keys::Fullscreen, 1,
         [](engine::World& w) { return engine::ui::DisplaySettings::Of(w).fullscreenWanted == true; }},
        {"set-slider \"SteeringSlider\" 150", keys::Steering, 150,
         [](engine::World&) { return game::settings::SteeringRate() == 1.5f; }},
        {"click \"CameraChoice\"", keys::CameraView, 1, {}},
        {"click \"TextSizeChoice\"", keys::TextSize, 125,
         [](engine::World& w) { return engine::ui::UiLayout::Of(w).textScale == 1.25f; }},
        {"click \"TextSizeChoice\"", keys::TextSize, 150,
         [](engine::World& w) { return engine::ui::UiLayout::Of(w).textScale == 1.5f; }},
        {"click \"ColoursSwitch\"", keys::ColourBlind, 1,
         [](engine::World&) { return game::settings::ColourBlind(); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Play(g.t, c.step), "") << c.step;
        // The fallback of -1 matches no expected value, so a key that was never written fails even
        // in the quality row, where the saved value is 0.
        EXPECT_EQ(engine::Prefs().GetInt(c.key, -1), c.saved) << c.step;
        if (c.applied) {
            EXPECT_TRUE(c.applied(w)) << c.step;
        }
    }
    // every row is there with its label, and Escape closes the panel as its Back does
    for (const char* label : {"Master", "Music", "Effects", "Mute", "Quality", "Fullscreen", "Steering",
                              "Camera", "Text size", "Controls", "Reset", "Back"})
        EXPECT_EQ(Play(g.t, std::string("expect-text \"") + label + "\""), "") << label;
    // The scene is checked too, because Escape must close the panel without leaving the main menu.
    EXPECT_EQ(Play(g.t, "key Escape\nexpect-active \"SettingsPanel\" false\nexpect-scene \"Main Menu\""), "");
}

TEST(SettingsPanel, ResetAsksFirstThenPutsEveryDefaultBack) {
    Game g;
    ASSERT_EQ(Play(g.t, kToSettings), "");
    // A choice, a text size, a slider and a key are all moved off their defaults first, so that
    // the reset has something of each kind to put back.
    ASSERT_EQ(
        Play(g.t,
             "click \"QualityChoice\"\nclick \"TextSizeChoice\"\nset-slider \"MasterSlider\" 10\n"
             "click \"ControlsButton\"\nclick \"Key Horn\"\nframes 1\nkey G\nclick \"ControlsBackButton\""),
        "");
    // Proves that the rebinding took effect; otherwise the check for default bindings at the end
    // would show nothing.
    ASSERT_EQ(PlayerInput::Of(g.w()).bindings.KeysOf(Action::Horn), std::vector<Key>{Key::G});
    // Answering No must close the question and keep the changed value.
    EXPECT_EQ(Play(g.t,
                   "click \"ResetButton\"\nexpect-active \"ResetDialogue\" true\nclick \"ResetNoButton\"\n"
                   "expect-active \"ResetDialogue\" false\nexpect-pref-int Settings.Quality 0"),
              "");
    // After Yes the quality is back at its default by having no saved key at all, while the text
    // size and master volume read 100 and the horn key reads H. The panel stays open.
    EXPECT_EQ(Play(g.t,
                   "click \"ResetButton\"\nclick \"ResetYesButton\"\nexpect-no-pref Settings.Quality\n"
                   "expect-pref-int Settings.TextSize 100\nexpect-pref-int Settings.MasterVolume 100\n"
                   "expect-pref-string Settings.Key.Horn H\nexpect-active \"SettingsPanel\" true"),
              "");
    // The running game must be back at its defaults as well, not just the saved values.
    EXPECT_EQ(engine::ui::UiLayout::Of(g.w()).textScale, 1);
    EXPECT_EQ(PlayerInput::Of(g.w()).bindings, engine::input::Bindings::Defaults());
}

TEST(SettingsPanel, ValuesAndBindingsAreKeptAcrossARestart) {
    const std::string dir = ::testing::TempDir() + "settings_restart";
    // Cleared first, so values left by an earlier run cannot make this one pass.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner scope ends this game before the same directory is opened again, so the second
        // one can know the values only from what was stored.
        Game g(engine::SqliteStore::Open(dir));
        ASSERT_EQ(Play(g.t, kToSettings), "");
        ASSERT_EQ(Play(g.t,
                       "click \"QualityChoice\"\nclick \"TextSizeChoice\"\nset-slider \"SteeringSlider\" 60\n"
                       "click \"ControlsButton\"\nclick \"Key Drive\"\nframes 1\nkey I"),
                  "");
    }
    Game again(engine::SqliteStore::Open(dir));
    // One frame and no visit to the settings panel: the values must be applied by starting the
    // game, not by opening the panel.
    again.t.Frame();
    EXPECT_EQ(engine::GraphicsQuality::Of(again.w()).player, engine::Quality::Low);
    EXPECT_EQ(engine::ui::UiLayout::Of(again.w()).textScale, 1.25f);
    // Compared with a float tolerance, since 0.6 has no exact binary form, unlike the 1.25 above.
    EXPECT_FLOAT_EQ(game::settings::SteeringRate(), 0.6f);
    // Rebinding replaces only the first of the action's two keys; the second, Up, stays bound.
    EXPECT_EQ(PlayerInput::Of(again.w()).bindings.KeysOf(Action::Drive), (std::vector<Key>{Key::I, Key::Up}));
}

TEST(ControlsPage, RebindsWithASwapAskedFirstAndEscapeGivesUp) {
    Game g;
    ASSERT_EQ(Play(g.t, kToSettings), "");
    ASSERT_EQ(
        Play(g.t, "click \"ControlsButton\"\nexpect-active \"ControlsPage\" true\nexpect-text \"Pad B\""),
        "");
    // A reference to the live bindings, so the checks after each case read what the page has just
    // changed.
    const auto& b = PlayerInput::Of(g.w()).bindings;
    struct Case {
        const char* what;
        const char* steps;
        // The keys expected on both actions after the steps, because a swap changes the two
        // together.
        std::vector<Key> horn, radio;
    };
    // The cases carry on from one another. The horn takes G in the first and keeps it through
    // Escape and No. Yes then swaps the pair, so the horn gets R and the radio G, and the defaults
    // bring back H and R.
    const Case cases[] = {
        {"a free key", "click \"Key Horn\"\nkey G", {Key::G}, {Key::R}},
        {"Escape gives up, the page stays",
         "click \"Key Horn\"\nkey Escape\nexpect-active \"ControlsPage\" true",
         {Key::G},
         {Key::R}},
        {"a used key asks, No keeps both",
         "click \"Key Horn\"\nkey R\nexpect-active \"SwapDialogue\" true\nclick \"SwapNoButton\"",
         {Key::G},
         {Key::R}},
        {"a used key asks, Yes swaps",
         "click \"Key Horn\"\nkey R\nclick \"SwapYesButton\"\nexpect-text \"R\"",
         {Key::R},
         {Key::G}},
        {"defaults", "click \"DefaultsButton\"\nexpect-pref-string Settings.Key.Radio R", {Key::H}, {Key::R}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Play(g.t, c.steps), "") << c.what;
        EXPECT_EQ(b.KeysOf(Action::Horn), c.horn) << c.what;
        EXPECT_EQ(b.KeysOf(Action::Radio), c.radio) << c.what;
    }
    // the page's Back, then Escape closes the settings
    EXPECT_EQ(Play(g.t,
                   "click \"ControlsBackButton\"\nexpect-active \"ControlsPage\" false\nkey Escape\n"
                   "expect-active \"SettingsPanel\" false"),
              "");
}

TEST(LeaveQuestion, ClosingInALevelAsksFirstAndInTheMenusQuitsAtOnce) {
    {
        // Scoped so that the menu world is gone before the level's world is made.
        Game menus;
        ASSERT_EQ(Play(menus.t, "frames 2\nclick \"ACCEPT\"\nwait-scene \"Main Menu\" 10"), "");
        game::RequestClose(menus.w());
        EXPECT_TRUE(menus.w().quitRequested());
    }
    scenes_test::GamePlay p(1);
    p.Start();
    // During a level the request only pauses the game and brings up the question; nothing quits
    // until it is answered.
    game::RequestClose(p.t.world());
    EXPECT_FALSE(p.t->quitRequested());
    EXPECT_TRUE(p.gm->isGamePaused);
    EXPECT_EQ(Play(p.t,
                   "expect-text \"Leave the level? Your progress up to the last finish is saved.\"\n"
                   "key Escape\nexpect-active \"LeaveDialogue\" false\nexpect-active \"PausePanel\" true"),
              "");
    EXPECT_TRUE(p.gm->isGamePaused);  // Escape answered No, and left the pause as it was
    // The scenario's close-window brings up the same question, this time answered with Yes, which
    // is what lets the quit through.
    EXPECT_EQ(Play(p.t, "close-window\nexpect-active \"LeaveDialogue\" true\nclick \"LeaveYesButton\""), "");
    EXPECT_TRUE(p.t->quitRequested());
}

TEST(ColourBlindColours, TheFuelGaugeAndItsMark) {
    struct Case {
        float fuel;
        bool safe, mark;
    };
    // The mark needs both the safe palette and low fuel: it shows at 30 and 10 but not at 100, and
    // without the palette not even at 30.
    for (const Case c : {Case{100, false, false}, Case{30, false, false}, Case{100, true, false},
                         Case{30, true, true}, Case{10, true, true}})
        EXPECT_EQ(game::FuelMarkShown(c.fuel, c.safe), c.mark) << c.fuel << " " << c.safe;
    // the safe palette's three steps differ from each other and from the usual ones
    EXPECT_NE(game::FuelColour(10, true), game::FuelColour(10, false));
    // The fuel levels 10, 30 and 100 stand for the gauge's three steps.
    EXPECT_NE(game::FuelColour(30, true), game::FuelColour(100, true));
    EXPECT_NE(game::FuelColour(10, true), game::FuelColour(30, true));
}

}  // namespace
