#include "engine/audio/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"

namespace engine {

SoftMixer::SoftMixer(int outputRate) : rate_(std::max(outputRate, 1000)) {}

void SoftMixer::Take(Voice& v, const AudioSource& s) {
    v.volume = s.volume;
    v.pitch = s.pitch;
    v.mute = s.mute;
    if (!v.oneShot) v.loop = s.loop;
}

ClipRef SoftMixer::Heard(const ClipRef& clip) const {
    if (!clip || !clipFor) return clip;
    ClipRef c = clipFor(clip);
    return c ? c : clip;
}

void SoftMixer::Play(AudioSource& source) {
    const float listener = Audio().listenerVolume;
    const ClipRef clip = Heard(source.clip);
    std::lock_guard lock(mutex_);
    listener_ = listener;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.source == &source && !v.oneShot; }),
                  voices_.end());
    if (!clip || clip->samples.empty()) return;
    Voice v{&source, clip};
    Take(v, source);
    voices_.push_back(std::move(v));
}

void SoftMixer::Stop(AudioSource& source) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.source == &source && !v.oneShot; }),
                  voices_.end());
}

void SoftMixer::PlayOneShot(AudioSource& source, const ClipRef& shot, float volumeScale) {
    const ClipRef clip = Heard(shot);
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(mutex_);
    Voice v{&source, clip};
    v.oneShot = true;
    v.volumeScale = volumeScale;
    Take(v, source);
    voices_.push_back(std::move(v));
}

void SoftMixer::Forget(AudioSource& source) {
    std::lock_guard lock(mutex_);
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &source; }),
        voices_.end());
}

void SoftMixer::Sync(float listenerVolume) {
    std::lock_guard lock(mutex_);
    listener_ = std::clamp(listenerVolume, 0.0f, 1.0f);
    // sources outlive their voices: AudioSource's destructor calls Forget
    for (Voice& v : voices_) Take(v, *v.source);
}

void SoftMixer::Mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * size_t(std::max(frames, 0)));
    std::lock_guard lock(mutex_);
    const double rateRatio = double(AudioClip::kSampleRate) / rate_;
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        const double len = double(s.size());
        const double step = std::max(v.pitch, 0.0f) * rateRatio;
        const float gain = v.mute ? 0.0f : v.volume * v.volumeScale * listener_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= len) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, len);
            }
            const size_t a = size_t(v.position);
            const size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
            const float f = float(v.position - double(a));
            const float x = (s[a] + (s[b] - s[a]) * f) * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.position += step;
        }
    }
    voices_.erase(std::remove_if(
                      voices_.begin(), voices_.end(),
                      [](const Voice& v) { return !v.loop && v.position >= double(v.clip->samples.size()); }),
                  voices_.end());
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t SoftMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void MixerSync::EndOfFrame(World&) {
    mixer_->Sync(Audio().listenerVolume);
}

namespace {

// The mixer that owns the device: closing the device first stops the callback before the voices go.
class SdlMixer : public SoftMixer {
public:
    explicit SdlMixer(int rate) : SoftMixer(rate) {}
    ~SdlMixer() override {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }
    void SetDevice(SDL_AudioDeviceID device) { device_ = device; }
    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlMixer*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

void NoSound() {
    Debug::Log(std::string("no sound device (") + SDL_GetError() + "): sound is off");
}

}  // namespace

bool InstallSdlAudio(World& world) {
    world.MakeCurrent();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoSound();
        return false;
    }
    // made before the device opens, so the callback only ever sees a whole mixer
    auto mixer = std::make_shared<SdlMixer>(AudioClip::kSampleRate);
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlMixer::Callback;
    want.userdata = mixer.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // SDL's sound stays up: shutting it down waits for its device watcher to wake, which cost
        // a tenth of a second of many a start on a machine without sound
        NoSound();
        return false;
    }
    mixer->SetDevice(device);
    mixer->clipFor = [](const ClipRef& c) { return Synth::Clip(c->name); };
    Audio().mixer = mixer;
    world.AddSystem(std::make_unique<MixerSync>(mixer));
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace engine
