#pragma once
#include <string>

#include "engine/core/Result.h"

namespace engine {
class World;
}

namespace game {

// Registers the game's sounds, its scenes in build order, its systems and the ads drawn over the
// screen on a fresh World.
void SetUpWorld(engine::World& world, bool headless);

// The content the game cannot run without: an error with the first fault of its files, one line
// naming the file, the entry and the problem.
engine::Status CheckContent();

}  // namespace game
