/*
 * Builds sounds as plain float sample vectors and keeps a table of named clips for each World. A
 * generator makes a Track, adds notes into it sample by sample and returns the buffer at whatever
 * level the sum reached; MakeClip then scales it and wraps it as an AudioClip. Register writes to
 * the World it is given, while Names, Generate and Clip read the current one. Clip keeps what a
 * maker returns, and Generate runs the maker anew on each call.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/World.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kRate = AudioClip::kSampleRate;

// Note 69 is 440 Hz and 12 semitones double the frequency, so 81 gives 880 and 57 gives 220.
float MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Deterministic noise, so clips are the same on every run.
struct Noise {
    uint32_t state;
    // A xorshift state of zero would stay zero, so the + 1 starts seed 0 at state 1.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits over 2^23 run from 0 to just under 2, so the result lies in -1 up to but
        // not including 1. Music relies on that open end when it turns noise into melody steps.
        return float(state & 0xFFFFFF) / float(0x800000) - 1.0f;
    }
};

using Wave = Synth::Wave;

float Osc(Wave w, float phase) {  // phase in cycles
    // Only the fraction of the phase counts, so callers may let it grow without wrapping it
    // themselves.
    const float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTau * p);
        case Wave::Triangle:
            return 4 * std::fabs(p - 0.5f) - 1;
        case Wave::Square:
            return p < 0.5f ? 0.7f : -0.7f;
        case Wave::Pulse25:
            return p < 0.25f ? 0.7f : -0.7f;
        case Wave::Saw:
            return 2 * p - 1;
    }
    return 0;
}

// A sample buffer that notes are added into; a looping buffer wraps notes past its end to its start.
struct Track {
    std::vector<float> s;
    bool wrap = false;
    explicit Track(float seconds, bool loop = false) : s(size_t(seconds * kRate), 0.0f), wrap(loop) {}

    // Adds rather than overwrites, so overlapping notes mix. With a buffer of 100 samples, index
    // 103 lands on 3 when wrapping and is dropped otherwise.
    void At(size_t i, float v) {
        if (i < s.size())
            s[i] += v;
        else if (wrap && !s.empty())
            s[i % s.size()] += v;
    }
    // A tone with attack and release, optionally gliding from `hz` to `hzEnd`, with vibrato.
    void Tone(float start, float dur, float hz, float amp, Wave w, float attack = 0.01f,
              float release = 0.05f, float hzEnd = 0, float vibrato = 0) {
        // The release comes after `dur`, so a tone takes up dur + release seconds of the track.
        const size_t a = size_t(start * kRate), n = size_t((dur + release) * kRate);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kRate;
            // The glide is linear in Hz, reaches hzEnd at `dur` and holds it through the release.
            // An hzEnd of 0 means no glide; with a glide, `dur` must be above zero because it
            // divides.
            const float f = (hzEnd > 0 ? hz + (hzEnd - hz) * std::min(t / dur, 1.0f) : hz) *
                            (1 + vibrato * std::sin(kTau * 5.5f * t));
            // Summing the phase step by step keeps the wave continuous while the frequency moves;
            // multiplying the current f by t would make it jump.
            phase += f / kRate;
            // The floor of 1e-4 lets attack or release be zero without dividing by zero. With dur
            // 0.1 and release 0.05, t = 0.125 is halfway through the release and gives 0.5.
            float env = std::min(1.0f, t / std::max(attack, 1e-4f));
            if (t > dur) env *= std::max(0.0f, 1 - (t - dur) / std::max(release, 1e-4f));
            At(a + i, amp * env * Osc(w, phase));
        }
    }
    // A struck sound: exponential decay from the start.
    void Pluck(float start, float dur, float hz, float amp, Wave w, float decay) {
        // Unlike Tone, the whole sound fits within `dur`, its closing fade included.
        const size_t a = size_t(start * kRate), n = size_t(dur * kRate);
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kRate;
            // The factor 200 makes this fade cover the last 5 ms.
            const float fade = std::min(1.0f, (dur - t) * 200);  // no click at the end
            // The pitch is constant, so hz * t serves as the phase directly. The factor 2000 ramps
            // the start up over half a millisecond.
            At(a + i, amp * std::exp(-t * decay) * fade * std::min(1.0f, t * 2000) * Osc(w, hz * t));
        }
    }
    void Kick(float start, float amp) {
        const size_t a = size_t(start * kRate), n = size_t(0.25f * kRate);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kRate;
            // The pitch drops from 160 Hz at the start towards 50 Hz; after 0.1 s it is about 55
            // Hz. The phase is summed for the same reason as in Tone.
            phase += (50 + 110 * std::exp(-t * 30)) / kRate;
            At(a + i, amp * std::exp(-t * 12) * std::sin(kTau * phase));
        }
    }
    // Each call starts its own Noise, so equal seeds give equal grains and layers that should
    // differ need different seeds.
    void Hiss(float start, float dur, float amp, float decay, float tone, uint32_t seed) {
        Noise noise(seed);
        const size_t a = size_t(start * kRate), n = size_t(dur * kRate);
        float lp = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = float(i) / kRate;
            const float x = noise.Next();
            lp += tone * (x - lp);  // tone 1: white, small: dark
            At(a + i, amp * std::exp(-t * decay) * std::min(1.0f, t * 3000) * (tone >= 1 ? x : lp));
        }
    }
};

// Both maps use the clip's name as key. An entry in `made` is the result of the maker now in
// `makers`, which Register keeps true by erasing it.
struct SynthClips {
    std::map<std::string, Synth::Maker> makers;
    std::map<std::string, ClipRef> made;
};

// Creates the World's table on first use, so looking up a clip before anything is registered finds
// an empty table.
SynthClips& ClipsOf(World& w) {
    auto* clips = w.GetService<SynthClips>();
    if (!clips) {
        w.SetService(std::make_shared<SynthClips>());
        clips = w.GetService<SynthClips>();
    }
    return *clips;
}

}  // namespace

std::shared_ptr<AudioClip> Synth::MakeClip(const std::string& name, std::vector<float> s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has a maximum of 0 and is left as it is, since scaling would divide
    // by zero. Otherwise a loudest sample of 0.5 with peak 0.8 gives a gain of 1.6.
    if (m > 0)
        for (float& v : s) v *= peak / m;
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples = std::move(s);
    // The length is read from c->samples because `s` has been moved from by now.
    c->length = float(c->samples.size()) / kRate;
    return c;
}

// ---- interface and effects

std::vector<float> Synth::Click(float hz, float seconds) {
    Track t(seconds);
    t.Pluck(0, seconds, hz, 1, Wave::Sine, 90);
    t.Hiss(0, 0.01f, 0.4f, 400, 1, 5);
    return t.s;
}

std::vector<float> Synth::Arpeggio() {
    Track t(0.5f);
    const float notes[] = {72, 76, 79, 84};
    // Notes start 70 ms apart but last 0.2 s with their release, so they overlap. The last ends at
    // 0.41 s, inside the half-second track.
    for (int i = 0; i < 4; ++i)
        t.Tone(i * 0.07f, 0.08f, MidiHz(notes[i]), 0.5f, Wave::Pulse25, 0.005f, 0.12f);
    return t.s;
}

std::vector<float> Synth::Tick() {
    Track t(0.03f);
    t.Hiss(0, 0.03f, 1, 160, 0.5f, 9);
    t.Pluck(0, 0.03f, 3200, 0.3f, Wave::Sine, 200);
    return t.s;
}

std::vector<float> Synth::Chime() {
    Track t(0.8f);
    // Start plus duration is 0.8 s for all three notes, so they fade out together exactly at the
    // end of the track.
    t.Pluck(0, 0.8f, MidiHz(91), 0.6f, Wave::Sine, 6);
    t.Pluck(0.06f, 0.74f, MidiHz(96), 0.5f, Wave::Sine, 7);
    t.Pluck(0.12f, 0.68f, MidiHz(103), 0.3f, Wave::Sine, 8);
    return t.s;
}

std::vector<float> Synth::TwoTone() {
    Track t(0.2f);
    t.Tone(0, 0.05f, MidiHz(67), 0.5f, Wave::Triangle, 0.003f, 0.03f);
    t.Tone(0.06f, 0.06f, MidiHz(74), 0.5f, Wave::Triangle, 0.003f, 0.06f);
    return t.s;
}

std::vector<float> Synth::Coins() {
    Track t(0.7f);
    t.Pluck(0, 0.7f, MidiHz(88), 0.5f, Wave::Square, 9);
    t.Pluck(0.08f, 0.62f, MidiHz(95), 0.5f, Wave::Square, 9);
    t.Hiss(0, 0.1f, 0.3f, 40, 1, 17);
    return t.s;
}

std::vector<float> Synth::Horn(const std::vector<float>& hz, float seconds) {
    Track t(seconds);
    for (size_t i = 0; i < hz.size(); ++i) {
        // The tone and its 0.08 s release together fill exactly `seconds`, so the release is not
        // cut off.
        t.Tone(0, seconds - 0.08f, hz[i], 0.5f, Wave::Saw, 0.03f, 0.08f);
        // The second saw is 0.4% sharp, which makes the pair beat slowly: 250 Hz against 251 Hz
        // beats once a second.
        t.Tone(0, seconds - 0.08f, hz[i] * 1.004f, 0.3f, Wave::Saw, 0.03f, 0.08f);
    }
    float lp = 0;
    // Each sample moves lp 18% of the way to the input and takes the result. It runs over the
    // finished sum, so one filter state serves all the notes.
    for (float& v : t.s) v = lp += 0.18f * (v - lp);
    return t.s;
}

// Firing pulses at 15 Hz with harmonics: whole cycles in one second, so it loops.
std::vector<float> Synth::DieselIdle() {
    Track t(1.0f, true);
    Noise noise(77);
    float lp = 0;
    for (size_t i = 0; i < t.s.size(); ++i) {
        const float time = float(i) / kRate;
        float v = 0;
        // Harmonics of 15 to 180 Hz, each weaker in proportion to its number. The offset h * 1.3
        // gives each its own phase, so their peaks do not all line up.
        for (int h = 1; h <= 12; ++h) v += std::sin(kTau * 15 * h * time + h * 1.3f) / float(h);
        // Swings between 0.2 and 1.0 fifteen times a second, and shapes the tone and the noise
        // alike.
        const float firing = 0.6f + 0.4f * std::sin(kTau * 15 * time);
        lp += 0.05f * (noise.Next() - lp);
        t.s[i] = v * firing + 1.5f * lp * firing;
    }
    return t.s;
}

// ---- music

std::vector<float> Synth::Music(const Song& song) {
    // At 120 bpm a beat is 0.5 s, so 8 bars make a 16 s track. It wraps, so the tails of the last
    // bar sound over the first.
    const float beat = 60.0f / song.bpm;
    Track t(song.bars * 4 * beat, true);
    Noise rng(song.seed);
    // Turns a scale degree into a midi note, rounding the octave down for negative degrees too. In
    // a major scale, degree 9 is octave 1, index 2, so root + 16; degree -1 is octave -1, index 6,
    // so root - 1. The scale must not be empty, because its size divides.
    auto degree = [&](int d) {
        const int n = int(song.scale.size());
        const int octave = (d >= 0 ? d / n : (d - n + 1) / n);
        return song.root + 12 * octave + song.scale[size_t(d - octave * n)];
    };
    int melody = 7;
    for (int bar = 0; bar < song.bars; ++bar) {
        // The chord list repeats when there are more bars than chords, and it must have at least
        // one entry.
        const int chord = song.chords[size_t(bar) % song.chords.size()];
        const float b0 = bar * 4 * beat;
        // bass on every beat, the fifth on the off beats
        for (int q = 0; q < 4; ++q) {
            // Four scale steps up is a fifth in a seven-note scale: degree 4 of the major scale is
            // 7 semitones. The 24 puts the bass two octaves down.
            const int note = degree(chord + (q % 2 ? 4 : 0)) - 24;
            t.Tone(b0 + q * beat, beat * 0.8f, MidiHz(float(note)), 0.35f, Wave::Triangle, 0.01f, 0.05f);
        }
        // Either way the chord is every other scale degree: chord, chord + 2 and chord + 4. At 120
        // bpm a pad lasts 1.9 s plus 0.3 s of release, so it overlaps the next 2 s bar.
        if (song.pad)
            for (int k = 0; k < 3; ++k)
                t.Tone(b0, 4 * beat * 0.95f, MidiHz(float(degree(chord + 2 * k))), 0.08f, Wave::Sine, 0.3f,
                       0.3f);
        else
            for (int q = 0; q < 4; ++q)  // off-beat chord stabs
                for (int k = 0; k < 3; ++k)
                    t.Tone(b0 + (q + 0.5f) * beat, beat * 0.25f, MidiHz(float(degree(chord + 2 * k))), 0.07f,
                           Wave::Square, 0.005f, 0.05f);
        for (int e = 0; e < 8; ++e) {
            // Both random numbers are drawn on every eighth, sounding or not, so a change of
            // melodyDensity thins or fills the same tune instead of making another.
            const float r = (rng.Next() + 1) * 0.5f;
            const int step = int(std::floor((rng.Next() + 1) * 2.5f)) - 2;  // -2 .. 2
            melody = std::clamp(melody + step, 4, 13);
            // True for e = 0 and 4, the first and third beats. With chord 3 the melody goes to
            // degree 10 if it was even and to 12 if odd.
            if (e % 2 == 0 && e / 2 % 2 == 0)
                melody = chord + 7 + (melody % 2 ? 2 : 0);  // lean on chord tones
            // The rest is decided after the melody has moved, so the line wanders on through
            // silent eighths.
            if (r > song.melodyDensity) continue;
            t.Tone(b0 + e * beat * 0.5f, beat * 0.4f, MidiHz(float(degree(melody))), 0.2f, song.lead, 0.01f,
                   0.06f);
        }
        if (song.drums)
            for (int e = 0; e < 8; ++e) {
                const float at = b0 + e * beat * 0.5f;
                // Kick on beats one and three, a longer hiss on two and four, and a short quiet
                // hiss on every eighth. The seeds depend on the position, so successive hits
                // differ yet repeat from run to run.
                if (e % 4 == 0) t.Kick(at, 0.6f);
                if (e % 4 == 2) t.Hiss(at, 0.18f, 0.3f, 22, 0.6f, song.seed + uint32_t(bar * 8 + e));
                t.Hiss(at, 0.05f, 0.08f, 90, 1, song.seed + 1000 + uint32_t(bar * 8 + e));
            }
    }
    return t.s;
}

// The scales are semitones above the root. Each is a function-local static, so the returned
// reference stays valid until the program exits.
const std::vector<int>& Synth::Major() {
    static const std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};
    return scale;
}
const std::vector<int>& Synth::Minor() {
    static const std::vector<int> scale = {0, 2, 3, 5, 7, 8, 10};
    return scale;
}
const std::vector<int>& Synth::Pentatonic() {
    static const std::vector<int> scale = {0, 2, 4, 7, 9};
    return scale;
}

std::vector<float> Synth::Jingle(bool won) {
    Track t(won ? 1.8f : 1.6f);
    if (won) {
        const float notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 4; ++i)
            t.Tone(i * 0.12f, 0.1f, MidiHz(notes[i]), 0.4f, Wave::Pulse25, 0.005f, 0.05f);
        // The held chord starts once the four quick notes are under way and ends at 1.7 s with its
        // release, within the 1.8 s track.
        for (float n : {72.0f, 76.0f, 79.0f}) t.Tone(0.5f, 0.9f, MidiHz(n), 0.25f, Wave::Square, 0.01f, 0.3f);
        t.Tone(0.5f, 0.9f, MidiHz(48), 0.4f, Wave::Triangle, 0.01f, 0.3f);
        t.Kick(0.5f, 0.5f);
        t.Hiss(0.5f, 1.0f, 0.2f, 4, 1, 3);
    } else {
        const float notes[] = {67, 66, 65};
        for (int i = 0; i < 3; ++i) t.Tone(i * 0.32f, 0.28f, MidiHz(notes[i]), 0.4f, Wave::Saw, 0.02f, 0.04f);
        // The last note slides down a semitone, from 64 to 63, with a vibrato of 1.2%, and ends at
        // 1.56 s of 1.6.
        t.Tone(0.96f, 0.45f, MidiHz(64), 0.4f, Wave::Saw, 0.02f, 0.15f, MidiHz(63), 0.012f);
        float lp = 0;
        for (float& v : t.s) v = lp += 0.25f * (v - lp);
    }
    return t.s;
}

// ---- the World's named clips

void Synth::Register(World& world, const std::string& name, Maker maker) {
    SynthClips& clips = ClipsOf(world);
    clips.makers[name] = std::move(maker);
    // Drops the clip made by the former maker; without this, Clip would go on returning it.
    clips.made.erase(name);
}

std::vector<std::string> Synth::Names() {
    std::vector<std::string> out;
    for (const auto& [name, make] : ClipsOf(World::Current()).makers) out.push_back(name);
    return out;
}

std::shared_ptr<AudioClip> Synth::Generate(const std::string& name) {
    const SynthClips& clips = ClipsOf(World::Current());
    auto it = clips.makers.find(name);
    return it == clips.makers.end() ? nullptr : it->second(name);
}

ClipRef Synth::Clip(const std::string& name) {
    SynthClips& clips = ClipsOf(World::Current());
    auto it = clips.made.find(name);
    if (it != clips.made.end()) return it->second;
    // A null result is not stored, so a name asked for too early is found once it has been
    // registered.
    ClipRef clip = Generate(name);
    if (clip) clips.made[name] = clip;
    return clip;
}

}  // namespace engine
