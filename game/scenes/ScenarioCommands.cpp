#include "game/scenes/ScenarioCommands.h"

#include <cstdio>
#include <string>

#include "engine/core/World.h"
#include "engine/testing/Scenario.h"
#include "game/level/LevelRoad.h"
#include "game/level/TruckRecovery.h"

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
    commands.Add({.name = "recover", .runsFrames = true, .run = [](ScenarioStep& s) {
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
                      if (*off <= s.Number(0)) return;
                      char found[32];
                      std::snprintf(found, sizeof found, "%.1f", double(*off));
                      s.Fail("expected the truck within " + s.args[0] +
                             " m of the road's centre line, found " + found + " m");
                  }});
}

}  // namespace game
