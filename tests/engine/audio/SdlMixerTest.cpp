/*
 * Plays sources through the software mixer and checks the samples that come out, then checks how
 * SDL's sound starts up. Play and Stop on a source reach the mixer installed in Audio(), settings
 * such as listener volume, buses and mute go to it through Sync, and Mix renders the next frames,
 * so one Mix call carries on where the last one ended. The clips hold known sample values, which
 * lets the expected output be worked out by hand.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/Synth.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// A clip whose samples count up, so the mixed output tells where the voice is.
std::shared_ptr<AudioClip> Ramp(const std::string& name, int n) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Sample i has the value i / 1000, so an output of 0.099 means the voice is at sample 99; the
    // 400 samples of the fixture's clip top out at 0.399, well inside full scale.
    for (int i = 0; i < n; ++i) c->samples.push_back(float(i) / 1000);
    c->length = float(n) / AudioClip::kSampleRate;
    return c;
}

struct MixerFixture {
    testing::TestWorld t;
    std::shared_ptr<SoftMixer> mixer = std::make_shared<SoftMixer>();
    AudioSource* source;
    MixerFixture() {
        Audio().mixer = mixer;
        source = t.Create("Speaker")->AddComponent<AudioSource>();
        source->clip = Ramp("ramp", 400);
    }
    // The output is interleaved stereo, two floats a frame: frame n is at out[2 * n] and out[2 * n
    // + 1].
    std::vector<float> Mix(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        mixer->Mix(out.data(), frames);
        return out;
    }
};

TEST(SoftMixer, PlayRestartsTheClipFromItsBeginning) {
    MixerFixture f;
    f.source->Play();
    auto out = f.Mix(100);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.099f);
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.099f);  // both channels
    f.source->Play();
    out = f.Mix(10);
    // The restart replaces the voice that had reached sample 100: frame 5 gives 0.005 and not
    // 0.105, and one voice is left although two plays are counted.
    EXPECT_FLOAT_EQ(out[2 * 5], 0.005f);
    EXPECT_EQ(f.mixer->voiceCount(), 1u);
    EXPECT_EQ(f.source->playCount(), 2);
}

TEST(SoftMixer, FollowsVolumePitchAndTheClipsEnd) {
    MixerFixture f;
    f.source->volume = 0.5f;
    f.source->pitch = 2;
    f.source->Play();
    auto out = f.Mix(10);
    // At pitch 2 each output frame moves two samples on, so frame 3 reads sample 6, which is 0.006
    // before the volume halves it.
    EXPECT_FLOAT_EQ(out[2 * 3], 0.006f * 0.5f);
    f.Mix(300);  // past the end of 400 samples at double speed
    EXPECT_EQ(f.mixer->voiceCount(), 0u);
    f.source->loop = true;
    f.source->pitch = 1;
    f.source->Play();
    // At normal speed 1000 frames pass the end of the 400 samples twice, and the loop keeps the
    // voice alive.
    f.Mix(1000);
    EXPECT_EQ(f.mixer->voiceCount(), 1u);
    f.source->Stop();
    EXPECT_EQ(f.mixer->voiceCount(), 0u);
}

TEST(SoftMixer, ListenerVolumeZeroMutesEverything) {
    MixerFixture f;
    f.source->loop = true;
    f.source->Play();
    f.source->PlayOneShot(Ramp("shot", 200), 1);
    AudioListener::setVolume(0);
    f.mixer->Sync(Audio());
    for (float v : f.Mix(256)) EXPECT_EQ(v, 0);
    AudioListener::setVolume(1);
    f.mixer->Sync(Audio());
    auto out = f.Mix(256);
    EXPECT_GT(out[2 * 100], 0);
}

TEST(SoftMixer, HearsTheSynthesisedSoundOfAPlaceholderClip) {
    MixerFixture f;
    Synth::Register(f.t.world(), "Horn 1", [](const std::string& n) {
        return Synth::MakeClip(n, Synth::Horn({185, 233}, 1), 0.8f);
    });
    f.mixer->clipFor = [](const ClipRef& c) { return Synth::Clip(c->name); };
    // The clip itself is silent, so a peak above 0.1 has to come from the horn that clipFor looks
    // up under the same name.
    f.source->clip = AudioClip::Silent("Horn 1", 0.6f);
    f.source->Play();
    float peak = 0;
    for (float v : f.Mix(4000)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
    // Synth::Clip gives null for a name that was not registered, and the mixer then has to stay
    // silent.
    f.source->clip = AudioClip::Silent("no such sound", 0.5f);
    f.source->Play();
    for (float v : f.Mix(100)) EXPECT_EQ(v, 0);
}

TEST(SoftMixer, DestroyedSourcesLeaveNoVoice) {
    MixerFixture f;
    f.source->loop = true;
    f.source->Play();
    f.t->Destroy(&f.source->gameObject());
    f.t.Frame();
    EXPECT_EQ(f.mixer->voiceCount(), 0u);
}

// A looping clip: a steady level, or a sine at `hz` of that amplitude.
std::shared_ptr<AudioClip> Tone(float level, float hz = 0) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    // One full second of samples: a whole number of hertz fits whole cycles into it, so the loop
    // joins up without a step.
    for (int i = 0; i < AudioClip::kSampleRate; ++i)
        c->samples.push_back(hz > 0 ? level * std::sin(6.2831853f * hz * float(i) / AudioClip::kSampleRate)
                                    : level);
    c->length = 1;
    return c;
}

float Peak(const std::vector<float>& out) {
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(SoftMixer, BusesMasterMuteAndTheLimiterSetWhatIsHeard) {
    using B = AudioBus;
    struct Layer {
        float level;
        B bus;
        float volume = 1;
        float hz = 0;
    };
    // Steady levels add up, which makes the peaks plain sums: the effects bus gives 0.8 * 0.25 +
    // 0.1 = 0.3, and the master case (0.2 + 0.2 + 0.2) * 0.5 = 0.3. Sums at or above full scale
    // have to come out at the ceiling instead.
    const struct {
        const char* name;
        std::vector<Layer> layers;
        std::array<float, kAudioBusCount> buses;  // music, effects, engine
        float master;
        bool muted;
        float heard;  // the loudest sample
    } cases[] = {
        {"one source", {{0.5f, B::Effects}}, {1, 1, 1}, 1, false, 0.5f},
        {"one source at full scale", {{1, B::Effects}}, {1, 1, 1}, 1, false, SoftMixer::kCeiling},
        {"many sources at full scale",
         {{1, B::Effects, 1, 440}, {1, B::Music, 1, 97}, {1, B::Engine, 1, 61}, {1, B::Effects}},
         {1, 1, 1},
         1,
         false,
         SoftMixer::kCeiling},
        {"the music bus", {{0.8f, B::Music}, {0.1f, B::Effects}}, {0.5f, 1, 1}, 1, false, 0.5f},
        {"the effects bus", {{0.8f, B::Effects}, {0.1f, B::Music}}, {1, 0.25f, 1}, 1, false, 0.3f},
        {"the engine bus", {{0.8f, B::Engine}, {0.1f, B::Effects}}, {1, 1, 0.5f}, 1, false, 0.5f},
        {"a bus and a source's volume", {{0.8f, B::Music, 0.5f}}, {0.5f, 1, 1}, 1, false, 0.2f},
        {"the master over every bus",
         {{0.2f, B::Music}, {0.2f, B::Effects}, {0.2f, B::Engine}},
         {1, 1, 1},
         0.5f,
         false,
         0.3f},
        {"mute", {{0.5f, B::Effects}, {0.5f, B::Music}, {0.5f, B::Engine}}, {1, 1, 1}, 1, true, 0},
    };
    for (const auto& c : cases) {
        // The fixture's own source is not played here, so just the layers are heard.
        MixerFixture f;
        AudioState& state = Audio();
        // With a fade the music layers would still be rising from silence, and the peaks would
        // miss the sums.
        state.musicFadeSeconds = 0;
        state.busVolume = c.buses;
        state.masterVolume = c.master;
        state.muted = c.muted;
        for (const Layer& layer : c.layers) {
            auto* s = f.t.Create("Layer")->AddComponent<AudioSource>();
            s->clip = Tone(layer.level, layer.hz);
            s->loop = true;
            s->bus = layer.bus;
            s->volume = layer.volume;
            s->Play();
        }
        f.mixer->Sync(state);
        const std::vector<float> out = f.Mix(AudioClip::kSampleRate / 2);
        EXPECT_NEAR(Peak(out), c.heard, 1e-5) << c.name;
        EXPECT_LT(Peak(out), 1.0f) << c.name;
    }
}

// A scene change: the menu's music fades out under the level's as it fades in, each over the
// fade time; a source starting the track that is fading out takes it up with no dip.
TEST(SoftMixer, MusicCrossesOverToTheNextTrackAndCarriesOnTheSameOne) {
    constexpr int kRate = 1000;  // output frames a second: one fade is 1000 frames
    const struct {
        const char* name;
        bool sameTrack;
        float start, middle, end;  // heard at the first, 500th and 1000th frame after the change
    } cases[] = {
        {"another track", false, 0.5f, 0.375f, 0.25f},
        {"the same track", true, 0.5f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        testing::TestWorld t;
        auto mixer = std::make_shared<SoftMixer>(kRate);
        Audio().mixer = mixer;
        auto mix = [&](int frames) {
            std::vector<float> out(size_t(frames) * 2);
            mixer->Mix(out.data(), frames);
            return out;
        };
        auto music = [&](ClipRef clip) {
            auto* s = t.Create("Music")->AddComponent<AudioSource>();
            s->clip = std::move(clip);
            s->loop = true;
            s->bus = AudioBus::Music;
            s->Play();
            return s;
        };
        // The same-track case hands this very clip to the second source. Both tones are named
        // "tone", so the name cannot tell the tracks apart.
        const ClipRef menuTrack = Tone(0.5f);
        AudioSource* menu = music(menuTrack);
        auto out = mix(kRate);
        EXPECT_NEAR(out[0], 0.5f / kRate, 1e-4) << c.name;  // it comes in from silence
        EXPECT_NEAR(out[2 * 499], 0.25f, 1e-3) << c.name;
        EXPECT_NEAR(out.back(), 0.5f, 1e-4) << c.name;

        t->Destroy(&menu->gameObject());
        t.Frame();
        music(c.sameTrack ? menuTrack : Tone(0.25f));
        // The old track keeps its voice while it fades out, hence two voices; on the same track
        // the new source takes over the one there is.
        EXPECT_EQ(mixer->voiceCount(), c.sameTrack ? 1u : 2u) << c.name;
        // Ten frames past the fade let the finished voice drop out before the last count below.
        out = mix(kRate + 10);
        EXPECT_NEAR(out[0], c.start, 1e-3) << c.name;
        // Halfway through, another track gives 0.5 * 0.5 + 0.25 * 0.5 = 0.375.
        EXPECT_NEAR(out[2 * 499], c.middle, 1e-3) << c.name;
        EXPECT_NEAR(out[2 * 999], c.end, 1e-3) << c.name;
        // Neighbouring frames of the left channel differ by about (0.5 - 0.25) / 1000 = 0.00025 in
        // the crossfade, so an audible jump would break the 0.001 limit.
        for (int i = 1; i < kRate; ++i) EXPECT_LE(std::fabs(out[2 * i] - out[2 * i - 2]), 0.001f) << c.name;
        EXPECT_EQ(mixer->voiceCount(), 1u) << c.name;
    }
}

TEST(SoftMixer, EffectsStartAndStopAtOnceWhatEverTheMusicFade) {
    MixerFixture f;
    Audio().musicFadeSeconds = 1;
    // The source stays on its default bus, so the one-second music fade must not touch it: the
    // first frame is already at the full 0.5, and Stop drops the voice with no tail.
    f.source->clip = Tone(0.5f);
    f.source->loop = true;
    f.source->Play();
    EXPECT_FLOAT_EQ(f.Mix(1)[0], 0.5f);
    f.source->Stop();
    EXPECT_EQ(f.mixer->voiceCount(), 0u);
}

// SDL's sound: a driver that does not exist leaves the null mixer and one log line; the dummy
// driver plays (into nothing) on SDL's own thread.
TEST(SdlAudio, FallsBackToTheNullMixerWhenNoDeviceOpens) {
    testing::TestWorld t;
    // SDL reads this variable as its audio starts, so it is set before the install.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(InstallSdlAudio(t.world()));
    EXPECT_STREQ(Audio().mixer->name(), "null");
    ASSERT_EQ(t.Log().size(), 1u);
    EXPECT_EQ(t.Log()[0].rfind("no sound device (", 0), 0u);
    auto* s = t.Create("Speaker")->AddComponent<AudioSource>();
    s->clip = AudioClip::Silent("Click", 0.1f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());  // the null mixer still keeps the source's state

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::TestWorld t2;
    EXPECT_TRUE(InstallSdlAudio(t2.world()));
    EXPECT_STREQ(Audio().mixer->name(), "sdl");
    auto* s2 = t2.Create("Speaker")->AddComponent<AudioSource>();
    s2->clip = AudioClip::Silent("Click", 0.1f);
    s2->Play();
    t2.Frame(3);
    unsetenv("SDL_AUDIODRIVER");
}

// A driver that starts but finds no device (ALSA on a machine without a sound card): the start
// goes on at once, without shutting SDL's sound down, which waits for its device watcher to wake.
TEST(SdlAudio, ADeviceThatDoesNotOpenLeavesSdlSoundUp) {
    testing::TestWorld t;
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    const bool on = InstallSdlAudio(t.world());
    // Both answers are taken and the variable is cleared before the skips below, which leave the
    // test early.
    const bool up = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    unsetenv("SDL_AUDIODRIVER");
    if (on) GTEST_SKIP() << "ALSA opened a device here";
    ASSERT_EQ(t.Log().size(), 1u);
    if (t.Log()[0].find("ALSA:") == std::string::npos) GTEST_SKIP() << "no ALSA here: " << t.Log()[0];
    EXPECT_TRUE(up);
}

}  // namespace
}  // namespace engine
