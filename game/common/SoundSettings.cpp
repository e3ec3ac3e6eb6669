/*
 * Turns the player's saved percentages into the gains of the world's audio state, with Volume
 * converting one key and ApplySoundSettings writing the results.
 */
#include "game/common/SoundSettings.h"

#include <algorithm>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progress/ProgressKeys.h"

namespace game {

namespace {

float Volume(const engine::PlayerPrefs* prefs, std::string_view key, int unset) {
    const int saved = prefs ? prefs->GetInt(key, unset) : unset;
    // Clamped before it is squared: 80 gives 0.8 and so a gain of 0.64, while a saved 150 counts
    // as 100 and gives 1.
    const float share = float(std::clamp(saved, 0, 100)) / 100;
    return share * share;
}

}  // namespace

void ApplySoundSettings(engine::World& world) {
    const auto* prefs = world.GetService<engine::PlayerPrefs>();
    engine::AudioState& audio = engine::Audio(world);
    audio.masterVolume = Volume(prefs, keys::MasterVolume, kDefaultMasterVolume);
    audio.bus(engine::AudioBus::Music) = Volume(prefs, keys::MusicVolume, kDefaultMusicVolume);
    const float effects = Volume(prefs, keys::EffectsVolume, kDefaultEffectsVolume);
    audio.bus(engine::AudioBus::Effects) = effects;
    audio.bus(engine::AudioBus::Engine) = effects;
    // Without prefs the sound stays on; a saved 2 clamps to 1 and mutes as well.
    audio.muted = prefs && std::clamp(prefs->GetInt(keys::Mute, 0), 0, 1) == 1;
}

}  // namespace game
