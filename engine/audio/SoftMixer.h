#pragma once
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace engine {

// Mixes the playing sources in software: mono clips resampled by pitch, scaled by the source's
// volume and its bus's gain, looping or ending, into interleaved stereo floats through a peak
// limiter, so that no sum of sources reaches full scale. Music comes in and goes out over the
// state's fade time: a track a source stops (or a scene change takes away) fades under the next,
// and a source starting the very track that is fading out takes it up where it is. The game
// thread calls the Mixer operations and Sync; the sound device's thread calls Mix.
class SoftMixer : public Mixer {
public:
    explicit SoftMixer(int outputRate = AudioClip::kSampleRate);

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, const ClipRef& clip, float volumeScale) override;
    void Forget(AudioSource& source) override;
    const char* name() const override { return "software"; }

    // Takes up the sources' volume, pitch, loop, mute and bus and the state's gains (once a frame).
    void Sync(const AudioState& state);
    // Writes `frames` stereo frames (2 floats each), replacing what `out` held.
    void Mix(float* out, int frames);

    // The clip a source's clip is heard as (the synthesised sound of the same name); unset: itself.
    std::function<ClipRef(const ClipRef&)> clipFor;

    // The highest output the limiter lets through.
    static constexpr float kCeiling = 0.98f;

    size_t voiceCount() const;
    size_t voiceCount(AudioBus bus) const;  // those playing through `bus`, fading ones too
    int outputRate() const { return rate_; }

private:
    struct Voice {
        const AudioSource* source;  // null once the source has let go of a fading track
        ClipRef clip;
        double position = 0;  // in clip samples
        float volume = 1, volumeScale = 1, pitch = 1;
        float fade = 1, fadeStep = 0;  // fadeStep: change of fade per output frame
        AudioBus bus = AudioBus::Effects;
        bool loop = false, mute = false, oneShot = false;
    };
    static void Take(Voice& v, const AudioSource& s);
    ClipRef Heard(const ClipRef& clip) const;
    float FadeStep() const;
    // Lets go of the source's voices (its one-shots too when `all`): music fades, the rest stops.
    void Release(const AudioSource& source, bool all);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::array<float, kAudioBusCount> gains_{1, 1, 1};
    float fadeSeconds_ = 1;
    float limiterGain_ = 1;
    int rate_;
};

// Keeps a SoftMixer in step with the World's sources at the end of every frame.
class MixerSync : public System {
public:
    explicit MixerSync(std::shared_ptr<SoftMixer> mixer) : mixer_(std::move(mixer)) {}
    void EndOfFrame(World& world) override;

private:
    std::shared_ptr<SoftMixer> mixer_;
};

}  // namespace engine
