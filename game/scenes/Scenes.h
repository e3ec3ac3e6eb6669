#pragma once
#include <string>

#include "app/Scenario.h"

namespace engine {
class World;
}

namespace game {

// Registers the game's sounds, its scenes in build order and its systems on a fresh World.
void SetUpWorld(engine::World& world, bool headless);

// The first fault of the content files, or empty when the game can be built from them.
std::string ContentProblem();

// What the scenario runner can ask of the game beyond the engine.
app::ScenarioHooks ScenarioHooksFor();

}  // namespace game
