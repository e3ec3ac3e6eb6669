/*
 * Keeps the player's settings and control bindings in the preferences and carries them into the
 * running world. Read and ReadBindings repair or fill in what is stored, Write and WriteBindings
 * store it, and ApplyAll hands the saved state to sound, graphics, display, layout and input.
 * Write by itself changes nothing in the world, whereas WriteBindings also replaces the live
 * bindings.
 */
#include "game/menus/Settings.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/core/Lighting.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Display.h"
#include "engine/ui/Layout.h"
#include "game/common/SoundSettings.h"
#include "game/progress/ProgressKeys.h"

namespace game::settings {

namespace {

using engine::input::Action;
using engine::input::ActionInfo;
using engine::input::Actions;

// Pulls a stored number into its range, so a volume of 250 reads as 100 and one of -5 as 0. The
// stored entry itself is left as it is.
int Within(std::string_view key, int fallback, int least, int most) {
    return std::clamp(engine::Prefs().GetInt(key, fallback), least, most);
}

// Bindings are stored under the action's name, so renaming an action would orphan what was saved
// for it.
std::string KeyOf(std::string_view prefix, const ActionInfo& a) {
    return std::string(prefix) + a.name;
}

}  // namespace

Values Read() {
    Values v;
    v.master = Within(keys::MasterVolume, 100, 0, 100);
    v.music = Within(keys::MusicVolume, 100, 0, 100);
    v.effects = Within(keys::EffectsVolume, 100, 0, 100);
    v.mute = engine::Prefs().GetInt(keys::Mute) != 0;
    // No entry means automatic, which is why Write deletes the key for that case; any stored
    // number, even one out of range, reads as a fixed quality from 0 to 2.
    v.quality = engine::Prefs().HasKey(keys::Quality) ? Within(keys::Quality, 2, 0, 2) : kAutomaticQuality;
    v.fullscreen = engine::Prefs().GetInt(keys::Fullscreen) != 0;
    v.steering = Within(keys::Steering, 100, kSteeringLeast, kSteeringMost);
    v.camera = Within(keys::CameraView, 0, 0, 2);
    // Clamping wouldn't do here: only the sizes in kTextSizes are accepted, and anything else
    // falls back to 100.
    const int text = engine::Prefs().GetInt(keys::TextSize, 100);
    v.textSize =
        std::find(std::begin(kTextSizes), std::end(kTextSizes), text) != std::end(kTextSizes) ? text : 100;
    v.colourBlind = engine::Prefs().GetInt(keys::ColourBlind) != 0;
    return v;
}

void Write(const Values& v) {
    engine::PlayerPrefs& prefs = engine::Prefs();
    // Groups the writes below, so that the settings are kept together.
    engine::PlayerPrefs::Batch together(prefs);
    prefs.SetInt(keys::MasterVolume, v.master);
    prefs.SetInt(keys::MusicVolume, v.music);
    prefs.SetInt(keys::EffectsVolume, v.effects);
    prefs.SetInt(keys::Mute, v.mute ? 1 : 0);
    if (v.quality == kAutomaticQuality)
        prefs.DeleteKey(keys::Quality);
    else
        prefs.SetInt(keys::Quality, v.quality);
    prefs.SetInt(keys::Fullscreen, v.fullscreen ? 1 : 0);
    prefs.SetInt(keys::Steering, v.steering);
    prefs.SetInt(keys::CameraView, v.camera);
    prefs.SetInt(keys::TextSize, v.textSize);
    prefs.SetInt(keys::ColourBlind, v.colourBlind ? 1 : 0);
}

engine::input::Bindings ReadBindings() {
    // Starts from the defaults and replaces only what has an entry, so an action without one keeps
    // its default. Keys and pad buttons are looked up separately, so one can be changed without
    // the other.
    engine::input::Bindings b = engine::input::Bindings::Defaults();
    engine::PlayerPrefs& prefs = engine::Prefs();
    for (const ActionInfo& a : Actions()) {
        if (const std::string k = KeyOf(keys::KeyBindingPrefix, a); prefs.HasKey(k))
            b.SetKeysText(a.action, prefs.GetString(k));
        if (const std::string k = KeyOf(keys::PadBindingPrefix, a); prefs.HasKey(k))
            b.SetPadsText(a.action, prefs.GetString(k));
    }
    return b;
}

void WriteBindings(engine::World& world, const engine::input::Bindings& b) {
    engine::PlayerPrefs& prefs = engine::Prefs();
    {
        // The inner block ends the batch before the live bindings are replaced.
        engine::PlayerPrefs::Batch together(prefs);
        for (const ActionInfo& a : Actions()) {
            prefs.SetString(KeyOf(keys::KeyBindingPrefix, a), b.KeysText(a.action));
            prefs.SetString(KeyOf(keys::PadBindingPrefix, a), b.PadsText(a.action));
        }
    }
    engine::input::PlayerInput::Of(world).bindings = b;
}

void ApplyQuality(engine::World& world, const Values& v) {
    // An empty optional stands for automatic and leaves the player's choice unset.
    engine::GraphicsQuality::Of(world).player =
        v.quality == kAutomaticQuality ? std::nullopt : std::optional(engine::Quality(v.quality));
}

void ApplyAll(engine::World& world) {
    const Values v = Read();
    ApplySoundSettings(world);
    ApplyQuality(world, v);
    engine::ui::DisplaySettings& display = engine::ui::DisplaySettings::Of(world);
    // a saved window leaves the command line's --fullscreen as it is
    if (v.fullscreen) display.fullscreenWanted = true;
    // Stored as a percentage and used as a factor: 100 becomes 1.
    engine::ui::UiLayout::Of(world).textScale = float(v.textSize) / 100;
    engine::input::PlayerInput::Of(world).bindings = ReadBindings();
}

void Reset(engine::World& world) {
    const Values defaults;
    // Stored before anything is applied, because ApplySoundSettings is given the world but no
    // values.
    Write(defaults);
    // Sets the live bindings too, so they need no step of their own further down.
    WriteBindings(world, engine::input::Bindings::Defaults());
    ApplySoundSettings(world);
    ApplyQuality(world, defaults);
    engine::ui::DisplaySettings& display = engine::ui::DisplaySettings::Of(world);
    // Assigned whichever way the default goes, while ApplyAll only ever turns full screen on.
    display.fullscreenWanted = defaults.fullscreen;
    engine::ui::UiLayout::Of(world).textScale = 1;
}

float SteeringRate() {
    // Read from the preferences on each call, so a changed setting counts from the next one. A
    // stored 100 gives a rate of 1.
    return float(Within(keys::Steering, 100, kSteeringLeast, kSteeringMost)) / 100;
}

bool ColourBlind() {
    return engine::Prefs().GetInt(keys::ColourBlind) != 0;
}

}  // namespace game::settings
