/*
 * Pins down the sounds the game registers and how loud they are against each other. Each test
 * registers the sounds in a new world and fetches the clips from Synth by name. The first compares
 * every clip with a recorded length and hash and checks the full list of names; the second
 * compares the loudest moment of pairs of clips at the volumes they are played with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/testing/TestWorld.h"
#include "engine/vehicle/TruckController.h"
#include "game/common/Sounds.h"

namespace {

using engine::Synth;

// FNV-1a over the bits of every sample: any change to a sound shows.
uint64_t Fingerprint(const std::vector<float>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (float v : samples) {
        uint32_t bits;
        // Copies the bit pattern, so even a change in the last bit of a float alters the hash.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken from the low end by shifting, so the hash does not depend on the
            // machine's byte order.
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Every sound the scenes name, sample for sample as the game plays it.
TEST(Sounds, EverySoundTheScenesNameIsMadeTheSameWay) {
    // The rows must stand in the order Synth::Names() returns, because the names are collected
    // from here and compared as a whole at the end. A new sound needs its row in the right place.
    // Two names may share one sound: "Highway" and "Background music" have the same length and
    // hash.
    const struct {
        const char* name;
        size_t samples;
        uint64_t fingerprint;
    } sounds[] = {
        {"Background music", 882000, 0x960d7be88d1504daull},
        {"Cash", 30870, 0x6cdb948d390380ffull},
        {"Click", 2205, 0x17b84a23a6000633ull},
        {"Engine", 44100, 0x4eaaebc8024bc287ull},
        {"Highway", 882000, 0x960d7be88d1504daull},
        {"Horn 1", 44100, 0xf92909cc235901fdull},
        {"Horn 2", 52920, 0x02ac19361b226d86ull},
        {"Level complete", 79380, 0xfd6d866db8f37b74ull},
        {"Level failed", 70560, 0x66272471bf8d75abull},
        {"Menu music", 1008000, 0x8367b4a2971f6a3dull},
        {"Play", 22050, 0x34d912e9b96b52f1ull},
        {"Radio 1", 682838, 0xbd4292a0c11ff00dull},
        {"Radio 2", 846720, 0x21f6ed617c8c5aaeull},
        {"Radio 3", 604800, 0x4ff3c07a6bea050bull},
        {"Radio music", 682838, 0xbd4292a0c11ff00dull},
        {"Settings click", 2646, 0x4b5a911dbc0b031bull},
        {"Star", 35280, 0xbc3290f16462c6b1ull},
        {"Truck select", 8820, 0x446dc12812abeda1ull},
        {"Type", 1323, 0xbc84782db8524d55ull},
    };
    engine::testing::TestWorld t;
    game::RegisterSounds(t.world());
    std::vector<std::string> names;
    for (const auto& s : sounds) {
        names.push_back(s.name);
        const engine::ClipRef clip = Synth::Clip(s.name);
        // Stops the test here, since the lines below read through the clip.
        ASSERT_TRUE(clip) << s.name;
        EXPECT_EQ(clip->name, s.name);
        EXPECT_EQ(clip->samples.size(), s.samples) << s.name;
        EXPECT_EQ(Fingerprint(clip->samples), s.fingerprint) << s.name;
        EXPECT_NEAR(clip->length, float(clip->samples.size()) / engine::AudioClip::kSampleRate, 1e-6)
            << s.name;
        // An assertion that ends the test at the first bad sample, not one failure line for each
        // of up to a million samples. NaN fails it too.
        for (float v : clip->samples) ASSERT_LE(std::fabs(v), 1.0f) << s.name;
    }
    EXPECT_EQ(Synth::Names(), names);  // and no others
}

// The loudest 50 ms of a clip played at `volume`, as root mean square.
double Loudness(const engine::ClipRef& clip, float volume) {
    // A clip shorter than 50 ms is measured over its own length, so a short tick is not made
    // quieter by silence it does not have.
    const size_t window = std::min<size_t>(clip->samples.size(), engine::AudioClip::kSampleRate / 20);
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        sum += double(clip->samples[i]) * clip->samples[i];
        // Keeps a running sum: the sample that leaves the window is taken off as the new one is
        // added, so one pass over the clip is enough.
        if (i >= window) sum -= double(clip->samples[i - window]) * clip->samples[i - window];
        // The first full window ends at index window - 1; before that the sum covers too few
        // samples to count.
        if (i + 1 >= window) loudest = std::max(loudest, sum / double(window));
    }
    // Volume scales the amplitude, so it can multiply the result after the root is taken.
    return std::sqrt(loudest) * volume;
}

// While driving the engine is heard over every effect; the typewriter's tick is a whisper.
TEST(Sounds, TheEngineStaysOverTheEffectsHeardWhileDriving) {
    // The engine volumes come from a default-constructed controller, so changing those defaults
    // can make this test fail.
    const engine::TruckController truck;
    auto engineAt = [&](float rpmShare) {
        return truck.idleEngineSoundVolume +
               (truck.maxEngineSoundVolume - truck.idleEngineSoundVolume) * rpmShare;
    };
    // The short clicks must stay under an idling engine, while the horns need only stay under one
    // halfway between its idle and its highest volume.
    const struct {
        const char* quiet;
        const char* loud;
        float loudVolume;
    } cases[] = {
        {"Type", "Engine", engineAt(0)},
        {"Click", "Engine", engineAt(0)},
        {"Settings click", "Engine", engineAt(0)},
        {"Horn 1", "Engine", engineAt(0.5f)},
        {"Horn 2", "Engine", engineAt(0.5f)},
        {"Type", "Play", 1},  // the sound the typewriter ticked with before it had its own
    };
    engine::testing::TestWorld t;
    game::RegisterSounds(t.world());
    for (const auto& c : cases)
        EXPECT_LT(Loudness(Synth::Clip(c.quiet), 1), Loudness(Synth::Clip(c.loud), c.loudVolume))
            << c.quiet << " under " << c.loud;
}

}  // namespace
