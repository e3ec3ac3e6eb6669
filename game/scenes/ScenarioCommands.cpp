/*
 * Adds the game's own commands to the scenario runner, so that a test script can drive, place and
 * question the truck, press keys, move sliders and close the window. RegisterScenarioCommands
 * hands over each command as a name, its arguments with their ranges, and a function run on a
 * ScenarioStep, which carries the world and the arguments. A check reports through the step's Fail
 * and stays silent when it holds. The two commands that span frames start something, then hand
 * WaitUntil a condition, a message and a time limit. The driven truck is reached through
 * GameManager's single instance or through the road and recovery helpers.
 */
#include "game/scenes/ScenarioCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Controls.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/Scenario.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelRoad.h"
#include "game/level/TruckRecovery.h"
#include "game/menus/LeaveQuestion.h"

namespace game {

namespace {

// One decimal is enough for a failure message, so 83.27 is shown as 83.3; the checks themselves
// compare the unrounded value.
std::string Shown(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// LO HI of a range check: the value, or the failure naming what it found.
void ExpectWithin(engine::testing::ScenarioStep& s, const std::string& what, float value) {
    // Both ends count as inside: with 80 and 90, a speed of exactly 90 passes and 90.04 fails,
    // though the message then shows it as 90.0. The bounds are quoted as the script wrote them. A
    // LO above HI can't be met by any number, so the script must give the lower one first.
    if (value < s.Number(0) || value > s.Number(1))
        s.Fail("expected " + what + " from " + s.args[0] + " to " + s.args[1] + ", found " + Shown(value));
}

// A tap of the key, as the window reads it: its press, its menu command, its release; a
// full-screen ad takes a menu key first, as it takes a click.
void PressKey(engine::testing::ScenarioStep& s) {
    namespace input = engine::input;
    // The dereference needs a known key name, which the check given with the "key" command tests.
    const input::Key key = *input::KeyNamed(s.args[0]);
    input::PlayerInput& player = input::PlayerInput::Of(s.world);
    // A fresh ControlState with the player's own bindings works out the tap's commands, so the tap
    // follows rebound keys and no state of it outlives this function.
    input::ControlState tap(player.bindings);
    const auto press = tap.KeyDown(key);
    const auto menu = input::MenuCommand(key, player.bindings);
    const auto release = tap.KeyUp(key);
    // The overlay is asked before anything is published, and told whether the command is the
    // menu's back. When it takes the key the function returns here, so the game sees neither the
    // raw key nor its press and release commands.
    if (menu && engine::OverlayLayers::Of(s.world).Describe(s.world).Key(*menu == input::Command::MenuBack))
        return;
    // The whole tap goes out in one frame: the raw key, then its commands in the order press,
    // menu, release. The release must come along, or the control would stay held after the tap. A
    // key bound to nothing still arrives in keysPressed.
    input::FrameInput frame;
    frame.keysPressed.push_back(key);
    // Each of the three may be empty. Switching to full screen is left out, so a scenario's key
    // press never sends that command on to the game.
    for (auto c : {press, menu, release})
        if (c && *c != input::Command::ToggleFullscreen) frame.commands.push_back(*c);
    player.Publish(std::move(frame));
}

}  // namespace

// The argument rules stand beside each command, so the functions read s.args and s.Number by index
// without counting them again; only an optional argument needs a test for being there.
void RegisterScenarioCommands(engine::testing::ScenarioCommands& commands) {
    using engine::testing::ScenarioArg;
    using engine::testing::ScenarioStep;
    commands.Add({.name = "drive-to-finish",
                  .optional = {ScenarioArg::Seconds()},
                  .runsFrames = true,
                  .run = [](ScenarioStep& s) {
                      // The drive has to be accepted first: with no level being driven the step
                      // fails at once instead of waiting out the whole time limit.
                      const engine::Status started = StartDriveToFinish(s.world);
                      if (!started) return s.Fail("expected a level being driven, found " + started.error());
                      engine::World& world = s.world;
                      // Without an argument the wait is 600 seconds, ten minutes.
                      const double timeout = s.args.empty() ? 600.0 : s.Number(0);
                      // The condition captures the world itself and the message a copy of the
                      // limit, so neither depends on the step or on this function's locals. The
                      // message cuts the limit to whole seconds: 12.5 reads as 12 s.
                      s.WaitUntil([&world] { return DriveFinished(world); },
                                  [timeout] {
                                      return "expected the level to end within " +
                                             std::to_string(int(timeout)) + " s";
                                  },
                                  timeout);
                  }});
    commands.Add({.name = "recover", .runsFrames = true, .run = [](ScenarioStep& s) {
                      // Recovery is only asked for here; the step then waits up to 5 seconds for
                      // RecoveryDone, so the commands after it find the truck already back.
                      const engine::Status asked = RecoverDrivenTruck(s.world);
                      if (!asked) return s.Fail("expected a level being driven, found " + asked.error());
                      engine::World& world = s.world;
                      s.WaitUntil(
                          [&world] { return RecoveryDone(world); },
                          [] { return std::string("expected the truck back on the road within 5 s"); }, 5);
                  }});
    commands.Add({.name = "expect-on-road",
                  .required = {ScenarioArg::Number().Within(0, 1e6, "metres from 0 to 1000000")},
                  .run = [](ScenarioStep& s) {
                      const engine::Result<float> off = DrivenTruckOffRoad(s.world);
                      if (!off) return s.Fail("expected a truck on a level's road, found " + off.error());
                      // A distance equal to the limit still passes.
                      if (*off <= s.Number(0)) return;
                      char found[32];
                      std::snprintf(found, sizeof found, "%.1f", double(*off));
                      s.Fail("expected the truck within " + s.args[0] +
                             " m of the road's centre line, found " + found + " m");
                  }});
    commands.Add({.name = "expect-speed",
                  .required = {ScenarioArg::Number(), ScenarioArg::Number()},
                  .run = [](ScenarioStep& s) {
                      // The manager, its truck and the truck's controller being active are tested
                      // in that order, since each may be lacking, as in a menu. A controller that
                      // is switched off counts as no truck being driven.
                      GameManager* gm = GameManager::instance.get();
                      const engine::TruckController* truck = gm ? gm->currentTruckController() : nullptr;
                      if (!truck || !truck->isActiveAndEnabled())
                          return s.Fail("expected a truck being driven, found none");
                      ExpectWithin(s, "a speed in km/h", truck->speedKmh());
                  }});
    commands.Add({.name = "expect-distance-to-finish",
                  .required = {ScenarioArg::Number(), ScenarioArg::Number()},
                  .run = [](ScenarioStep& s) {
                      const auto on = TruckOnRoad(s.world);
                      if (!on) return s.Fail("expected a truck on a level's road, found " + on.error());
                      ExpectWithin(s, "metres to the finish", on->distanceToFinish());
                  }});
    commands.Add({.name = "place-before-finish",
                  .required = {ScenarioArg::Number().Within(0, 100000, "metres from 0 to 100000")},
                  .run = [](ScenarioStep& s) {
                      const auto on = TruckOnRoad(s.world);
                      GameManager* gm = GameManager::instance.get();
                      engine::TruckController* truck = gm ? gm->currentTruckController() : nullptr;
                      if (!on || !truck)
                          return s.Fail("expected a truck on a level's road, found " +
                                        (on ? std::string("none") : on.error()));
                      const RoadLine& road = on->road->road;
                      // Counted back from the finish, not from the road's end, and kept on the
                      // road: with the finish at 1000 m, 200 gives 800 m, while 1500 would give
                      // -500 and is held at 0, the road's start.
                      const float at =
                          std::clamp(on->road->finishAt - float(s.Number(0)), 0.0f, road.length());
                      // Set 0.3 m above the road's line and turned to the road's heading at that
                      // point, with no pitch or roll left from before.
                      truck->transform().setPosition(road.PointAt(at) + engine::Vec3{0, 0.3f, 0});
                      truck->transform().setEulerAngles({0, road.YawAt(at), 0});
                      // Moving the transform leaves the body's motion as it was, so both
                      // velocities are cleared, or the truck would go on from its new place at its
                      // old speed and spin. The wheels are reset last, once the pose is final.
                      if (engine::Rigidbody* body = truck->body()) {
                          body->setVelocity({0, 0, 0});
                          body->setAngularVelocity({0, 0, 0});
                      }
                      truck->ResetWheels();
                  }});
    commands.Add({.name = "camera-view",
                  .required = {ScenarioArg::Integer().Within(0, engine::ChaseCamera::kViews - 1,
                                                             "a view from 0 to 2")},
                  .run = [](ScenarioStep& s) {
                      if (!ChooseCameraView(engine::ChaseCamera::View(s.Integer(0))))
                          s.Fail("expected a level's truck camera, found none");
                  }});
    commands.Add(
        {.name = "key",
         .required = {ScenarioArg::Text()},
         .run = PressKey,
         .check = [](const std::vector<std::string>& a) -> std::optional<std::string> {
             // Tests the name without pressing anything, so a misspelled key is reported with the
             // list of accepted ones.
             if (engine::input::KeyNamed(a[0])) return std::nullopt;
             return "expected a key (Up, Down, Left, Right, Enter, Space, Escape, P, H, R, C, Backspace, W, "
                    "A, S, D, F11), found \"" +
                    a[0] + "\"";
         }});
    commands.Add(
        {.name = "set-slider",
         .required = {ScenarioArg::Text(), ScenarioArg::Number()},
         .run = [](ScenarioStep& s) {
             engine::GameObject* o = s.world.FindObject(s.args[0]);
             engine::Slider* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
             // A slider that is hidden, disabled or not interactable is refused, so a scenario
             // moves only what a player could. Testing the slider first also covers a missing
             // object, which makes reading *o valid.
             if (!slider || !engine::IsVisible(*o) || !slider->interactable || !slider->isActiveAndEnabled())
                 return s.Fail("expected a visible, interactable slider \"" + s.args[0] + "\", found none");
             slider->setValue(float(s.Number(1)));
         }});
    commands.Add({.name = "close-window", .run = [](ScenarioStep& s) { RequestClose(s.world); }});
}

}  // namespace game
