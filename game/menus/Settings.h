#pragma once
#include <string>
#include <string_view>

#include "engine/input/Controls.h"
#include "game/common/SoundSettings.h"

namespace engine {
class World;
}

// The player's settings: saved with the progress (the Settings.* keys), read at start and applied
// to the World at once whenever one changes, with or without a window.
namespace game::settings {

// The picture's quality when the player has not chosen one: the one suggested for the driver.
inline constexpr int kAutomaticQuality = -1;

struct Values {
    int master = kDefaultMasterVolume, music = kDefaultMusicVolume,
        effects = kDefaultEffectsVolume;  // 0..100
    bool mute = false;
    int quality = kAutomaticQuality;  // or 0 low, 1 medium, 2 high
    bool fullscreen = false;
    int steering = 100;  // key steering rate, 50..150 %
    int camera = 0;      // the truck camera's view a level starts with: 0 chase, 1 far chase, 2 cab
    int textSize = 100;  // 100, 125 or 150 %
    bool colourBlind = false;
    bool operator==(const Values&) const = default;
};
inline constexpr int kTextSizes[] = {100, 125, 150};
inline constexpr int kSteeringLeast = 50, kSteeringMost = 150;

// What the saved values say, each kept to its range.
Values Read();
void Write(const Values& values);
// The player's quality to the renderer.
void ApplyQuality(engine::World& world, const Values& values);
// Everything at once (at start): the sound, the picture, the text size, the steering, the bindings.
void ApplyAll(engine::World& world);
// Every setting and binding back to its default, saved and applied.
void Reset(engine::World& world);

// The saved bindings, defaults where none are saved; saving writes every action's.
engine::input::Bindings ReadBindings();
void WriteBindings(engine::World& world, const engine::input::Bindings& bindings);

// What the level reads live: the key steering rate (1 as designed) and the palette.
float SteeringRate();
bool ColourBlind();

}  // namespace game::settings
