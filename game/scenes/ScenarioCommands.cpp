#include "game/scenes/ScenarioCommands.h"

#include <string>

#include "engine/core/World.h"
#include "engine/testing/Scenario.h"
#include "game/level/LevelKeys.h"
#include "game/level/LevelRoad.h"

namespace game {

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
    commands.Add({.name = "camera-view",
                  .required = {ScenarioArg::Integer().Within(0, engine::ChaseCamera::kViews - 1,
                                                             "a view from 0 to 2")},
                  .run = [](ScenarioStep& s) {
                      if (!ChooseCameraView(engine::ChaseCamera::View(s.Integer(0))))
                          s.Fail("expected a level's truck camera, found none");
                  }});
}

}  // namespace game
