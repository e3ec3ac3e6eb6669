#include <SDL.h>
#include <gtest/gtest.h>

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
    EXPECT_FLOAT_EQ(out[2 * 3], 0.006f * 0.5f);
    f.Mix(300);  // past the end of 400 samples at double speed
    EXPECT_EQ(f.mixer->voiceCount(), 0u);
    f.source->loop = true;
    f.source->pitch = 1;
    f.source->Play();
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
    f.mixer->Sync(AudioListener::volume());
    for (float v : f.Mix(256)) EXPECT_EQ(v, 0);
    AudioListener::setVolume(1);
    f.mixer->Sync(AudioListener::volume());
    auto out = f.Mix(256);
    EXPECT_GT(out[2 * 100], 0);
}

TEST(SoftMixer, HearsTheSynthesisedSoundOfAPlaceholderClip) {
    MixerFixture f;
    Synth::Register(f.t.world(), "Horn 1", [](const std::string& n) {
        return Synth::MakeClip(n, Synth::Horn({185, 233}, 1), 0.8f);
    });
    f.mixer->clipFor = [](const ClipRef& c) { return Synth::Clip(c->name); };
    f.source->clip = AudioClip::Silent("Horn 1", 0.6f);
    f.source->Play();
    float peak = 0;
    for (float v : f.Mix(4000)) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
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

// SDL's sound: a driver that does not exist leaves the null mixer and one log line; the dummy
// driver plays (into nothing) on SDL's own thread.
TEST(SdlAudio, FallsBackToTheNullMixerWhenNoDeviceOpens) {
    testing::TestWorld t;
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
    const bool up = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    unsetenv("SDL_AUDIODRIVER");
    if (on) GTEST_SKIP() << "ALSA opened a device here";
    ASSERT_EQ(t.Log().size(), 1u);
    if (t.Log()[0].find("ALSA:") == std::string::npos) GTEST_SKIP() << "no ALSA here: " << t.Log()[0];
    EXPECT_TRUE(up);
}

}  // namespace
}  // namespace engine
