#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/testing/TestWorld.h"
#include "game/common/Sounds.h"

namespace {

using engine::Synth;

// FNV-1a over the bits of every sample: any change to a sound shows.
uint64_t Fingerprint(const std::vector<float>& samples) {
    uint64_t h = 1469598103934665603ull;
    for (float v : samples) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Every sound the scenes name, sample for sample as the game has always played it.
TEST(Sounds, EverySoundTheScenesNameIsMadeTheSameWay) {
    const struct {
        const char* name;
        size_t samples;
        uint64_t fingerprint;
    } sounds[] = {
        {"Background music", 882000, 0x960d7be88d1504daull},
        {"Cash", 30870, 0x6cdb948d390380ffull},
        {"Click", 2205, 0x87b4fc3affa50120ull},
        {"Engine", 44100, 0x0af81df6ec81a676ull},
        {"Highway", 882000, 0x960d7be88d1504daull},
        {"Horn 1", 44100, 0x8a911b0d55d99f6eull},
        {"Horn 2", 52920, 0xd57afb4bcefb9d31ull},
        {"Level complete", 79380, 0xfd6d866db8f37b74ull},
        {"Level failed", 70560, 0x66272471bf8d75abull},
        {"Menu music", 1008000, 0x8367b4a2971f6a3dull},
        {"Play", 22050, 0x1381b3c471f19248ull},
        {"Radio 1", 682838, 0xbd4292a0c11ff00dull},
        {"Radio 2", 846720, 0x21f6ed617c8c5aaeull},
        {"Radio 3", 604800, 0x4ff3c07a6bea050bull},
        {"Radio music", 682838, 0xbd4292a0c11ff00dull},
        {"Settings click", 2646, 0x20d0471014aee82full},
        {"Star", 35280, 0xbc3290f16462c6b1ull},
        {"Truck select", 8820, 0x446dc12812abeda1ull},
        {"Type", 1323, 0xd763b03f6aee60e4ull},
    };
    engine::testing::TestWorld t;
    game::RegisterSounds(t.world());
    std::vector<std::string> names;
    for (const auto& s : sounds) {
        names.push_back(s.name);
        const engine::ClipRef clip = Synth::Clip(s.name);
        ASSERT_TRUE(clip) << s.name;
        EXPECT_EQ(clip->name, s.name);
        EXPECT_EQ(clip->samples.size(), s.samples) << s.name;
        EXPECT_EQ(Fingerprint(clip->samples), s.fingerprint) << s.name;
        EXPECT_NEAR(clip->length, float(clip->samples.size()) / engine::AudioClip::kSampleRate, 1e-6)
            << s.name;
        for (float v : clip->samples) ASSERT_LE(std::fabs(v), 1.0f) << s.name;
    }
    EXPECT_EQ(Synth::Names(), names);  // and no others
}

}  // namespace
