/*
 * Checks the synthesised sounds at two levels: the generators, which return raw samples, and the
 * table of named makers that turns a name into a clip. Makers are registered with a World, while
 * Clip, Names and Generate take no World and answer for the current one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

TEST(Synth, EachGeneratorGivesTheSameSamplesEveryTime) {
    const Synth::Song song{120, 60, Synth::Major(), {0, 4}, 2, 7, Synth::Wave::Saw, true, false, 0.7f};
    const struct {
        const char* what;
        std::function<std::vector<float>()> make;
    } generators[] = {
        {"click", [] { return Synth::Click(1500, 0.05f); }},
        {"arpeggio", Synth::Arpeggio},
        {"tick", Synth::Tick},
        {"chime", Synth::Chime},
        {"two tone", Synth::TwoTone},
        {"coins", Synth::Coins},
        {"horn",
         [] {
             return Synth::Horn({200, 250}, 0.5f);
         }},
        {"diesel", Synth::DieselIdle},
        {"music", [&] { return Synth::Music(song); }},
        {"won", [] { return Synth::Jingle(true); }},
        {"lost", [] { return Synth::Jingle(false); }},
    };
    for (const auto& g : generators) {
        const std::vector<float> a = g.make();
        EXPECT_FALSE(a.empty()) << g.what;
        // The comparison is exact, so a generator may not carry random or leftover state from one
        // call into the next.
        EXPECT_EQ(a, g.make()) << g.what;
        const auto clip = Synth::MakeClip(g.what, a, 0.7f);
        EXPECT_EQ(clip->name, g.what);
        EXPECT_NEAR(clip->length, float(clip->samples.size()) / AudioClip::kSampleRate, 1e-6) << g.what;
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::fabs(v));
        // MakeClip scales the samples to the loudness it is given, so the peak is 0.7 however loud
        // the generator's own output was.
        EXPECT_NEAR(peak, 0.7f, 1e-6) << g.what;
    }
    // the idle loop joins up with itself
    const auto idle = Synth::DieselIdle();
    // In a loop the last sample is followed by the first, and a large gap between them would be
    // heard as a click.
    EXPECT_NEAR(idle.front(), idle.back(), 0.1f);
}

TEST(Synth, AWorldPlaysTheClipsItNamesAndNoOthers) {
    testing::TestWorld t;
    // Counts the runs of the makers, which tells a kept clip from one made again.
    int made = 0;
    auto maker = [&made](float hz) {
        return [&made, hz](const std::string& n) {
            ++made;
            return Synth::MakeClip(n, Synth::Click(hz, 0.05f), 0.5f);
        };
    };
    EXPECT_EQ(Synth::Clip("Beep"), nullptr);
    Synth::Register(t.world(), "Beep", maker(1000));
    EXPECT_EQ(Synth::Names(), std::vector<std::string>{"Beep"});
    const ClipRef first = Synth::Clip("Beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Beep");
    EXPECT_EQ(Synth::Clip("Beep"), first);  // made once per World
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Synth::Generate("Beep")->samples, first->samples);
    EXPECT_EQ(Synth::Generate("Boop"), nullptr);

    Synth::Register(t.world(), "Beep", maker(2000));  // the new maker, and no old copy
    // The first clip is still held by its ClipRef, so its samples can be compared with those of
    // the 2000 Hz maker.
    const ClipRef second = Synth::Clip("Beep");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->samples, first->samples);

    testing::TestWorld other;  // current now
    EXPECT_EQ(Synth::Clip("Beep"), nullptr);
    EXPECT_TRUE(Synth::Names().empty());
}

}  // namespace
}  // namespace engine
