#pragma once

namespace engine {
class World;
}

namespace game {

// Applies the player's saved volumes and mute (the Settings.* keys) to the sound, at once.
void ApplySoundSettings(engine::World& world);

}  // namespace game
