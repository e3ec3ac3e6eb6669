#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class World;

// Sounds made in code, so the scenes have something to play without sound files. The generators
// are pure computation: the same arguments always give the same samples (mono, at
// AudioClip::kSampleRate). A World names the clips it can play with Register; a clip of a name
// it has no maker for is not synthesised.
class Synth {
public:
    enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

    // A seamless loop of `bars` bars of 4/4: bass, chords (a pad or off-beat stabs), a melody
    // that `seed` makes up, and drums when asked.
    struct Song {
        float bpm;
        int root;                 // midi note of the key
        std::vector<int> scale;   // semitones
        std::vector<int> chords;  // scale degree of each bar's chord
        int bars;
        uint32_t seed;
        Wave lead;
        bool drums;
        bool pad;
        float melodyDensity;  // share of eighths that sound
    };
    static const std::vector<int>& Major();
    static const std::vector<int>& Minor();
    static const std::vector<int>& Pentatonic();

    // ---- generators
    static std::vector<float> Click(float hz, float seconds);  // a short struck tick
    static std::vector<float> Arpeggio();                      // four rising notes
    static std::vector<float> Tick();                          // a dry typing tick
    static std::vector<float> Chime();                         // three bright bell notes
    static std::vector<float> TwoTone();                       // a soft rising pair of notes
    static std::vector<float> Coins();                         // a metallic ring with a rattle
    // An air horn: detuned saws in a chord at `hz`, darkened by a one-pole low-pass.
    static std::vector<float> Horn(const std::vector<float>& hz, float seconds);
    // A diesel at idle: a one-second seamless loop; raise its pitch with the engine speed.
    static std::vector<float> DieselIdle();
    static std::vector<float> Music(const Song& song);
    static std::vector<float> Jingle(bool won);  // a win fanfare, or a falling line for a loss
    // A clip of the samples scaled so that the loudest is at `peak`.
    static std::shared_ptr<AudioClip> MakeClip(const std::string& name, std::vector<float> samples,
                                               float peak);

    // ---- the World's named clips
    using Maker = std::function<std::shared_ptr<AudioClip>(const std::string& name)>;
    // Gives `name` its maker in the world (a name given again takes the new maker).
    static void Register(World& world, const std::string& name, Maker maker);
    // The current World's names, sorted.
    static std::vector<std::string> Names();
    // A new clip from the current World's maker, or null for a name it has none for.
    static std::shared_ptr<AudioClip> Generate(const std::string& name);
    // The current World's copy, made on first use (music takes tens of milliseconds to make).
    static ClipRef Clip(const std::string& name);
};

}  // namespace engine
