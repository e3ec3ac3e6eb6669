/*
 * Fills a table that pairs each sound name with a maker, then hands every pair to the synthesiser.
 * A maker is a function that takes the clip's name and returns the clip, so building the table
 * generates no samples itself. Made wraps a generator without arguments, Song wraps a tune, and
 * sounds whose generator needs arguments use a lambda in the table.
 */
#include "game/common/Sounds.h"

#include <string>

#include "engine/audio/Synth.h"

namespace game {

namespace {

using engine::Synth;
using Wave = Synth::Wave;

// Captures both arguments by value, so the maker stays usable after this call returns.
Synth::Maker Made(std::vector<float> (*generate)(), float peak) {
    return [generate, peak](const std::string& n) { return Synth::MakeClip(n, generate(), peak); };
}

// The maker keeps its own copy of the song, so it does not depend on the locals of RegisterSounds,
// which end when that function returns.
Synth::Maker Song(Synth::Song song, float peak) {
    return [song, peak](const std::string& n) { return Synth::MakeClip(n, Synth::Music(song), peak); };
}

}  // namespace

void RegisterSounds(engine::World& world) {
    // Registered twice, as "Background music" and "Highway", so a change to it is heard under both
    // names; radio1 likewise serves "Radio 1" and "Radio music".
    const Synth::Song drive{96, 55, Synth::Major(), {0, 5, 3, 4}, 8, 41, Wave::Triangle, true, true, 0.45f};
    const Synth::Song radio1{124, 57, Synth::Minor(), {0, 5, 2, 6}, 8, 11, Wave::Square, true, false, 0.8f};
    const struct {
        const char* name;
        Synth::Maker make;
    } sounds[] = {
        // the mix: the engine on top of every effect heard while driving, the horn under the
        // engine at speed, the interface a step down and the typewriter's tick well under it
        {"Click", [](auto& n) { return Synth::MakeClip(n, Synth::Click(1800, 0.05f), 0.5f); }},
        {"Settings click", [](auto& n) { return Synth::MakeClip(n, Synth::Click(1100, 0.06f), 0.5f); }},
        {"Play", Made(Synth::Arpeggio, 0.5f)},
        {"Type", Made(Synth::Tick, 0.3f)},
        {"Star", Made(Synth::Chime, 0.7f)},
        {"Truck select", Made(Synth::TwoTone, 0.7f)},
        {"Cash", Made(Synth::Coins, 0.7f)},
        {"Horn 1",
         [](auto& n) {
             return Synth::MakeClip(n, Synth::Horn({185, 233}, 1.0f), 0.5f);
         }},
        {"Horn 2",
         [](auto& n) {
             return Synth::MakeClip(n, Synth::Horn({277, 349, 415}, 1.2f), 0.5f);
         }},
        {"Engine", Made(Synth::DieselIdle, 0.8f)},
        {"Radio 1", Song(radio1, 0.6f)},
        {"Radio 2",
         Song({100, 62, Synth::Pentatonic(), {0, 3, 1, 2}, 8, 23, Wave::Triangle, true, false, 0.6f}, 0.6f)},
        {"Radio 3",
         Song({140, 64, Synth::Major(), {0, 4, 5, 3}, 8, 37, Wave::Pulse25, true, false, 0.9f}, 0.6f)},
        {"Background music", Song(drive, 0.5f)},
        // the names the scenes give their music
        {"Highway", Song(drive, 0.5f)},
        {"Radio music", Song(radio1, 0.6f)},
        {"Menu music",
         Song({84, 60, Synth::Major(), {0, 3, 5, 4}, 8, 53, Wave::Sine, false, true, 0.5f}, 0.5f)},
        {"Level complete", [](auto& n) { return Synth::MakeClip(n, Synth::Jingle(true), 0.8f); }},
        {"Level failed", [](auto& n) { return Synth::MakeClip(n, Synth::Jingle(false), 0.8f); }},
    };
    for (const auto& s : sounds) Synth::Register(world, s.name, s.make);
}

}  // namespace game
