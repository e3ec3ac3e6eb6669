#pragma once

namespace engine {
class World;
}

namespace game {

// What the Settings.* sound keys hold when the player has not set them (volumes 0 to 100).
inline constexpr int kDefaultMasterVolume = 100;
inline constexpr int kDefaultMusicVolume = 80;
inline constexpr int kDefaultEffectsVolume = 100;

// Applies the player's saved volumes and mute (the Settings.* keys) to the sound, at once: master
// to the master, music to the music, effects to the effects and the engine. A volume is heard as
// its square share of full (50 is a quarter), which the ear takes for about half as loud; saved
// values out of range count as the nearest end.
void ApplySoundSettings(engine::World& world);

}  // namespace game
