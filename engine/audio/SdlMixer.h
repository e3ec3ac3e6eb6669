#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace engine {

// Mixes the playing sources in software: mono clips resampled by pitch, scaled by the source's
// volume and the listener volume, looping or ending, into interleaved stereo floats. The game
// thread calls the Mixer operations and Sync; the sound device's thread calls Mix.
class SoftMixer : public Mixer {
public:
    explicit SoftMixer(int outputRate = AudioClip::kSampleRate);

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void PlayOneShot(AudioSource& source, const ClipRef& clip, float volumeScale) override;
    void Forget(AudioSource& source) override;
    const char* name() const override { return "software"; }

    // Takes up the sources' volume, pitch, loop and mute and the listener volume (once a frame).
    void Sync(float listenerVolume);
    // Writes `frames` stereo frames (2 floats each), replacing what `out` held.
    void Mix(float* out, int frames);

    // The clip a source's clip is heard as (the synthesised sound of the same name); unset: itself.
    std::function<ClipRef(const ClipRef&)> clipFor;

    size_t voiceCount() const;
    int outputRate() const { return rate_; }

private:
    struct Voice {
        const AudioSource* source;
        ClipRef clip;
        double position = 0;  // in clip samples
        float volume = 1, volumeScale = 1, pitch = 1;
        bool loop = false, mute = false, oneShot = false;
    };
    static void Take(Voice& v, const AudioSource& s);
    ClipRef Heard(const ClipRef& clip) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float listener_ = 1;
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

// Opens the default sound device through SDL and makes a SoftMixer playing into it the World's
// mixer. When no device opens, the World keeps the null mixer and one log line says why.
// Returns whether sound is on.
bool InstallSdlAudio(World& world);

}  // namespace engine
