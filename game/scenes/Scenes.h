#pragma once
#include <string>

namespace engine {
class World;
}

namespace game {

// Registers the scenes in build order and the game's systems on a fresh World.
void SetUpWorld(engine::World& world, bool headless);

// The first fault of the content files, or empty when the game can be built from them.
std::string ContentProblem();

}  // namespace game
