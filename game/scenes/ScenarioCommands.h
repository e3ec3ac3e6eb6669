#pragma once

namespace engine::testing {
class ScenarioCommands;
}

namespace game {

// The scenario commands only the game can carry out: drive-to-finish [TIMEOUT], recover and
// expect-on-road METRES.
void RegisterScenarioCommands(engine::testing::ScenarioCommands& commands);

}  // namespace game
