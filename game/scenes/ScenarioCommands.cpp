#include "game/scenes/ScenarioCommands.h"

#include <string>

#include "engine/core/World.h"
#include "engine/input/Controls.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/Scenario.h"
#include "engine/ui/Overlay.h"
#include "game/level/LevelRoad.h"

namespace game {

namespace {

// A tap of the key, as the window reads it: its press, its menu command, its release; a
// full-screen ad takes a menu key first, as it takes a click.
void PressKey(engine::testing::ScenarioStep& s) {
    namespace input = engine::input;
    const input::Key key = *input::KeyNamed(s.args[0]);
    input::ControlState tap;
    const auto press = tap.KeyDown(key);
    const auto menu = input::MenuCommand(key);
    const auto release = tap.KeyUp(key);
    if (menu && engine::OverlayLayers::Of(s.world).Describe(s.world).Key(*menu == input::Command::MenuBack))
        return;
    input::FrameInput frame;
    for (auto c : {press, menu, release})
        if (c && *c != input::Command::ToggleFullscreen) frame.commands.push_back(*c);
    input::PlayerInput::Of(s.world).Publish(std::move(frame));
}

}  // namespace

void RegisterScenarioCommands(engine::testing::ScenarioCommands& commands) {
    using engine::testing::ScenarioArg;
    using engine::testing::ScenarioStep;
    commands.Add({.name = "drive-to-finish",
                  .optional = {ScenarioArg::Seconds()},
                  .runsFrames = true,
                  .run = [](ScenarioStep& s) {
                      const engine::Status started = StartDriveToFinish(s.world);
                      if (!started) return s.Fail("expected a level being driven, found " + started.error());
                      engine::World& world = s.world;
                      const double timeout = s.args.empty() ? 600.0 : s.Number(0);
                      s.WaitUntil([&world] { return DriveFinished(world); },
                                  [timeout] {
                                      return "expected the level to end within " +
                                             std::to_string(int(timeout)) + " s";
                                  },
                                  timeout);
                  }});
    commands.Add(
        {.name = "key",
         .required = {ScenarioArg::Text()},
         .run = PressKey,
         .check = [](const std::vector<std::string>& a) -> std::optional<std::string> {
             if (engine::input::KeyNamed(a[0])) return std::nullopt;
             return "expected a key (Up, Down, Left, Right, Enter, Space, Escape, P, H, R, W, A, S, D, "
                    "F11), found \"" +
                    a[0] + "\"";
         }});
}

}  // namespace game
