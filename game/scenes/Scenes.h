#pragma once
#include <string>

#include "app/Scenario.h"
#include "engine/core/Result.h"

namespace engine {
class World;
}

namespace game {

// Registers the scenes in build order and the game's systems on a fresh World.
void SetUpWorld(engine::World& world, bool headless);

// The content the game cannot run without: an error with the first fault of its files, one line
// naming the file, the entry and the problem.
engine::Status CheckContent();

// What the scenario runner can ask of the game beyond the engine.
app::ScenarioHooks ScenarioHooksFor();

}  // namespace game
