#include "engine/core/Lighting.h"

#include "engine/core/World.h"

namespace engine {

Environment* Environment::Active(World& world) {
    return world.FindObjectOfType<Environment>();
}

}  // namespace engine
