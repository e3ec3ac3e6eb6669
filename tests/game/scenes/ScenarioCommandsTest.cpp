/*
 * Runs short scenario texts through the game's own commands and compares the exact failure
 * message, or an empty string for a pass. Each test first tries its command in a bare world with
 * no gameplay scene, where it has to fail with a clear reason, and then in a real level. Parse
 * errors and run failures come back through the same helper, so both are checked alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Scenario.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/scenes/ScenarioCommands.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::testing::ScenarioCommands;
using engine::testing::ScenarioRunner;

namespace {

ScenarioCommands GameCommands() {
    ScenarioCommands commands;
    game::RegisterScenarioCommands(commands);
    return commands;
}

// The failure of a one-line scenario, or empty when it passes within `maxFrames`.
std::string RunScenario(engine::testing::TestWorld& t, const std::string& text, int maxFrames = 600) {
    // Kept in a named local so that it lives as long as the runner, which is given the same
    // commands the text was parsed with.
    const ScenarioCommands commands = GameCommands();
    auto parsed = engine::testing::ParseScenario(text, commands);
    if (!parsed) return parsed.error();
    ScenarioRunner runner(std::move(parsed).value(), commands);
    for (int i = 0; i < maxFrames; ++i) {
        // The runner steps before any frame runs, and a frame passes only when it asks for one, so
        // a command that needs no waiting is judged on the world exactly as the test left it.
        const auto s = runner.Step(t.world());
        if (s != ScenarioRunner::Status::RunFrame) return runner.failure();
        t.Frame();
    }
    // Reached only when the runner still wants frames after `maxFrames` of them.
    return "did not end";
}

}  // namespace

TEST(GameScenarioCommands, DriveToFinishNeedsALevelBeingDrivenAndFailsPastItsTimeout) {
    engine::testing::TestWorld menus;
    // Two arguments are refused for their number alone; with none, the command gets as far as
    // looking for a level.
    EXPECT_EQ(RunScenario(menus, "drive-to-finish 1 2"),
              "scenario line 1: drive-to-finish takes 0 or 1 argument, found 2");
    EXPECT_EQ(RunScenario(menus, "drive-to-finish"),
              "scenario line 1: expected a level being driven, found no gameplay scene");

    scenes_test::GamePlay p(1);
    p.Start();
    EXPECT_EQ(RunScenario(p.t, "drive-to-finish 1"), "scenario line 1: expected the level to end within 1 s");
    // The timeout fails the scenario but does not end the level.
    EXPECT_FALSE(p.ended());
}

TEST(GameScenarioCommands, RecoverAndExpectOnRoadNeedTheDrivenTruck) {
    engine::testing::TestWorld menus;
    struct Case {
        const char* text;
        std::string failure;
    };
    // The last case shows that the range is checked first: -1 is reported although this world has
    // no road either.
    for (const Case& c :
         {Case{"recover", "scenario line 1: expected a level being driven, found no gameplay scene"},
          Case{"expect-on-road 6",
               "scenario line 1: expected a truck on a level's road, found no gameplay scene"},
          Case{"expect-on-road -1",
               "scenario line 1: expect-on-road: expected metres from 0 to "
               "1000000, found -1"}})
        EXPECT_EQ(RunScenario(menus, c.text), c.failure) << c.text;

    scenes_test::GamePlay p(1);
    // Before Start() the gameplay scene is there but nobody is driving, which has a message of its
    // own.
    EXPECT_EQ(RunScenario(p.t, "recover"),
              "scenario line 1: expected a level being driven, found a level that has not started");
    p.Start();
    const game::RoadLine& road = scenes_test::Shipped().levels[0].road;
    const float s = road.Project(p.truck()->transform().position());
    // The truck moves 10 m to the right of the centre line at the same distance `s` along the
    // road, so a 6 m limit must fail and report 10.0 m. The 0.3 m of height keeps it from being
    // set into the road.
    p.truck()->transform().setPosition(road.PointAt(s) + game::RightOf(road.DirectionAt(s)) * 10.0f +
                                       engine::Vec3{0, 0.3f, 0});
    p.t.Frame();
    EXPECT_EQ(RunScenario(p.t, "expect-on-road 6"),
              "scenario line 1: expected the truck within 6 m of the road's centre line, found 10.0 m");
    EXPECT_EQ(RunScenario(p.t, "recover\nexpect-on-road 0.5"), "");
}

TEST(GameScenarioCommands, CameraViewChoosesAndKeepsTheTruckCamerasView) {
    engine::testing::TestWorld menus;
    // 3 fails on its range before any camera is looked for; 1 is in range, so the missing camera
    // is what gets reported.
    EXPECT_EQ(RunScenario(menus, "camera-view 3"),
              "scenario line 1: camera-view: expected a view from 0 to 2, found 3");
    EXPECT_EQ(RunScenario(menus, "camera-view 1"),
              "scenario line 1: expected a level's truck camera, found none");

    scenes_test::GamePlay p(1);
    auto* chase = p.gm->truckCamera->GetComponent<engine::ChaseCamera>();
    // Counting down makes each later view differ from the one before, so a command that did
    // nothing would be caught. Both the saved value and the live camera are checked.
    for (int view : {2, 1, 0}) {
        EXPECT_EQ(RunScenario(p.t, "camera-view " + std::to_string(view) +
                                       "\nexpect-pref-int Settings.CameraView " + std::to_string(view)),
                  "");
        EXPECT_EQ(int(chase->view), view);
    }
}

TEST(GameScenarioCommands, PlaceBeforeFinishSetsTheDrivenTruckDownOnTheRoad) {
    engine::testing::TestWorld menus;
    EXPECT_EQ(RunScenario(menus, "place-before-finish 60"),
              "scenario line 1: expected a truck on a level's road, found no gameplay scene");
    EXPECT_EQ(RunScenario(menus, "place-before-finish -1"),
              "scenario line 1: place-before-finish: expected metres from 0 to 100000, found -1");

    scenes_test::GamePlay p(1);
    p.Start();
    // After 50 frames the truck must still be 55 to 65 m from the finish, within 1 m of the centre
    // line and at 3 or slower, so it has to come to rest where it was put and not roll or slide
    // away.
    EXPECT_EQ(
        RunScenario(p.t,
                    "place-before-finish 60\nframes 50\nexpect-distance-to-finish 55 65\nexpect-on-road 1\n"
                    "expect-speed 0 3"),
        "");
}
