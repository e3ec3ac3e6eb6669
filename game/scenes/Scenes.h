#pragma once
#include <string>

namespace engine {
class World;
}

namespace game {

// Registers the game's sounds, its scenes in build order, its systems and the ads drawn over the
// screen on a fresh World.
void SetUpWorld(engine::World& world, bool headless);

// The first fault of the content files, or empty when the game can be built from them.
std::string ContentProblem();

}  // namespace game
