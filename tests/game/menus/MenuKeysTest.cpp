/*
 * Sends menu commands to the real menu scenes and checks which button has the focus and which
 * panel opened. Each case builds one scene in a fresh world, runs a frame, publishes its commands
 * one at a time, and then looks at the result. The scenes come from the game's own builders, so
 * the cases depend on the layout and object names those builders produce.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Focus.h"
#include "game/rewards/RewardsPanel.h"
#include "game/scenes/MenuScenes.h"
#include "game/scenes/TruckCatalogue.h"

using engine::input::Command;

namespace {

// The filler puts the real calendar into the panel that BuildMainMenu hands over.
void MainMenu(engine::World& w) {
    game::BuildMainMenu(
        w, [](engine::World& w2, engine::GameObject* panel) { game::FillDailyRewardsPanel(w2, panel); });
}
// value() relies on the shipped catalogue being readable and valid; a broken one stops the garage
// cases before any key is sent.
void Garage(engine::World& w) {
    game::BuildTruckSelection(w, game::LoadTruckCatalogue(game::ContentPath("trucks.json")).value());
}
void Levels(engine::World& w) {
    game::BuildLevelsSelection(w);
}

struct Case {
    const char* what;
    std::function<void(engine::World&)> build;
    std::vector<Command> keys;
    std::string focused;  // the button with the focus frame afterwards; "" for none shown
    std::string opened;   // an object the keys showed; "" for none
};

// Searches each root and then its descendants, and the first match decides. An object that does
// not exist gives false, just like a hidden one, and an active object under an inactive parent
// counts as hidden.
bool ActiveNamed(engine::World& w, const std::string& name) {
    for (engine::GameObject* root : w.Roots())
        if (engine::GameObject* o = root->name() == name ? root : root->Find(name))
            return o->activeInHierarchy();
    return false;
}

}  // namespace

TEST(MenuKeys, MoveTheFocusAndPressTheScreensButtons) {
    // The first arrow key only makes the focus visible and does not move it, so two downs move one
    // place, from PlayButton to DailyRewardsButton. An empty focused name skips the focus check;
    // an empty opened name still requires both panels below to be closed.
    const Case cases[] = {
        {"the first key shows the focus only", MainMenu, {Command::MenuDown}, "PlayButton", ""},
        {"down the main column", MainMenu, {Command::MenuDown, Command::MenuDown}, "DailyRewardsButton", ""},
        {"a press opens the calendar",
         MainMenu,
         {Command::MenuDown, Command::MenuDown, Command::MenuPress},
         "",
         "DailyRewardPanel"},
        {"back asks before quitting", MainMenu, {Command::MenuBack}, "", "ExitDialogue"},
        {"back again answers no",
         MainMenu,
         {Command::MenuBack, Command::MenuDown, Command::MenuBack},
         "",
         ""},
        {"back closes the calendar",
         MainMenu,
         {Command::MenuDown, Command::MenuDown, Command::MenuPress, Command::MenuBack},
         "",
         ""},
        {"the quit question takes the focus",
         MainMenu,
         {Command::MenuDown, Command::MenuBack, Command::MenuRight, Command::MenuRight},
         "NoButton",
         "ExitDialogue"},
        {"the garage's back", Garage, {Command::MenuBack}, "", "LoadingPanel"},
        {"the garage's arrows", Garage, {Command::MenuDown, Command::MenuRight}, "FreeCashButton", ""},
        {"the level selection's back", Levels, {Command::MenuBack}, "", "LoadingPanel"},
        {"along the levels", Levels, {Command::MenuUp, Command::MenuRight, Command::MenuDown}, "Level 7", ""},
    };
    for (const Case& c : cases) {
        engine::testing::TestWorld t;
        t->RegisterScene({"Menu", c.build});
        t->LoadSceneNow(0);
        // One frame runs before the keys so that the scene has started and settled.
        t.Frame();
        // No frame runs between the keys or after them, so the checks hold only if Publish acts on
        // a command at once.
        for (Command k : c.keys) {
            engine::input::FrameInput frame;
            frame.commands = {k};
            engine::input::PlayerInput::Of(t.world()).Publish(std::move(frame));
        }
        engine::Button* shown = engine::UiFocus::Shown(t.world());
        if (!c.focused.empty()) {
            ASSERT_TRUE(shown) << c.what;
            EXPECT_EQ(shown->gameObject().name(), c.focused) << c.what;
        }
        if (!c.opened.empty()) {
            EXPECT_TRUE(ActiveNamed(t.world(), c.opened)) << c.what;
        }
        // Both pop-ups must be closed unless the case expects that one, which catches a back key
        // that opens or leaves open the wrong panel.
        for (const char* panel : {"DailyRewardPanel", "ExitDialogue"})
            if (c.opened != panel) {
                EXPECT_FALSE(ActiveNamed(t.world(), panel)) << c.what << ": " << panel;
            }
    }
}
