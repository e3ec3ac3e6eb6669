/*
 * Turns the requests of sources into a list of voices on the game thread and sums those voices
 * into the device's buffer on the audio thread. Play and PlayOneShot add voices, Stop and Forget
 * release them, and Sync refreshes their settings and the bus gains. Mix advances each voice,
 * drops the finished ones and limits the sum. One mutex guards the voices, gains and fade time
 * between the threads; the clip lookup is done before it is taken, so the audio thread does not
 * wait for that.
 */
#include "engine/audio/SoftMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// How fast the limiter lets go after a peak: about a sixth of a second to come back.
constexpr float kLimiterReleaseSeconds = 0.15f;

}  // namespace

// The floor keeps the rate a positive divisor for FadeStep and Mix.
SoftMixer::SoftMixer(int outputRate) : rate_(std::max(outputRate, 1000)) {}

void SoftMixer::Take(Voice& v, const AudioSource& s) {
    v.volume = s.volume;
    v.pitch = s.pitch;
    v.mute = s.mute;
    v.bus = s.bus;
    // A one-shot keeps loop false even when its source loops; otherwise it would never finish and
    // be dropped.
    if (!v.oneShot) v.loop = s.loop;
}

ClipRef SoftMixer::Heard(const ClipRef& clip) const {
    if (!clip || !clipFor) return clip;
    ClipRef c = clipFor(clip);
    return c ? c : clip;
}

// Change of fade per output frame: 2 s at 44100 Hz gives 1/88200. Zero means no fading, which
// Release and Play both test for.
float SoftMixer::FadeStep() const {
    return fadeSeconds_ > 0 ? 1.0f / (fadeSeconds_ * float(rate_)) : 0.0f;
}

// The caller must already hold the mutex.
void SoftMixer::Release(const AudioSource& source, bool all) {
    const float step = FadeStep();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source != &source || (it->oneShot && !all)) {
            ++it;
        } else if (it->bus == AudioBus::Music && step > 0 && it->fade > 0) {
            // With the pointer cleared, Sync skips this voice, so it can fade on after its source
            // is destroyed.
            it->source = nullptr;
            it->fadeStep = -step;
            ++it;
        } else {
            it = voices_.erase(it);
        }
    }
}

void SoftMixer::Play(AudioSource& source) {
    const AudioState& state = Audio();
    const ClipRef clip = Heard(source.clip);
    std::lock_guard lock(mutex_);
    for (size_t b = 0; b < kAudioBusCount; ++b) gains_[b] = state.Gain(AudioBus(b));
    fadeSeconds_ = std::max(state.musicFadeSeconds, 0.0f);
    const bool sounds = clip && !clip->samples.empty();
    // the track the last scene was fading out goes on from where it is, as if never stopped
    std::vector<Voice> carried;
    // Searched before Release, while only tracks let go earlier have no source. A source replaying
    // its own current track therefore starts a new voice from the beginning instead of finding the
    // one it is just giving up.
    if (sounds && source.bus == AudioBus::Music) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return !v.source && !v.oneShot && v.clip == clip && v.bus == AudioBus::Music;
        });
        if (it != voices_.end()) {
            carried.push_back(std::move(*it));
            voices_.erase(it);
        }
    }
    Release(source, false);
    if (!sounds) return;
    Voice v = carried.empty() ? Voice{&source, clip} : std::move(carried.front());
    v.source = &source;
    Take(v, source);
    const float step = FadeStep();
    if (v.bus == AudioBus::Music && step > 0) {
        // A carried voice keeps its position and fade, so one caught at 0.4 on its way out rises
        // again from 0.4.
        if (carried.empty()) v.fade = 0;
        v.fadeStep = step;
    } else {
        v.fade = 1;
        v.fadeStep = 0;
    }
    voices_.push_back(std::move(v));
}

void SoftMixer::Stop(AudioSource& source) {
    std::lock_guard lock(mutex_);
    Release(source, false);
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
    // One-shots go too, since their voices also point at the source.
    Release(source, true);
}

void SoftMixer::Sync(const AudioState& state) {
    std::lock_guard lock(mutex_);
    for (size_t b = 0; b < kAudioBusCount; ++b) gains_[b] = state.Gain(AudioBus(b));
    fadeSeconds_ = std::max(state.musicFadeSeconds, 0.0f);
    // sources outlive their voices: AudioSource's destructor calls Forget
    for (Voice& v : voices_)
        if (v.source) Take(v, *v.source);
}

void SoftMixer::Mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * size_t(std::max(frames, 0)));
    std::lock_guard lock(mutex_);
    const double rateRatio = double(AudioClip::kSampleRate) / rate_;
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        const double len = double(s.size());
        const double step = std::max(v.pitch, 0.0f) * rateRatio;
        // A muted voice still advances, so it comes back at the place it would have reached.
        const float gain = v.mute ? 0.0f : v.volume * v.volumeScale * gains_[size_t(v.bus)];
        for (int i = 0; i < frames; ++i) {
            if (v.position >= len) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, len);
            }
            // The step comes before the zero test, so a track starting at fade 0 is not taken for
            // one that has faded out.
            if (v.fadeStep != 0) {
                v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
                if (v.fade == 1) v.fadeStep = 0;
                if (v.fade == 0) break;
            }
            const size_t a = size_t(v.position);
            // The neighbour to interpolate towards: past the last sample a loop wraps to the
            // first, while other clips hold the last one.
            const size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
            const float f = float(v.position - double(a));
            const float x = (s[a] + (s[b] - s[a]) * f) * gain * v.fade;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.position += step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return (!v.loop && v.position >= double(v.clip->samples.size())) ||
                                            (v.fadeStep < 0 && v.fade <= 0);
                                 }),
                  voices_.end());
    // the limiter: the gain drops at once to what keeps a peak at the ceiling, then comes back
    // smoothly, so a loud moment is turned down instead of clipped
    const float release = 1 - std::exp(-1.0f / (kLimiterReleaseSeconds * float(rate_)));
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        // A peak of 1.96 gives a target of 0.98 / 1.96 = 0.5. Both channels share the gain, which
        // keeps their balance.
        const float target = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (target < limiterGain_)
            limiterGain_ = target;
        else
            limiterGain_ += (target - limiterGain_) * release;
        out[2 * i] = std::clamp(out[2 * i] * limiterGain_, -kCeiling, kCeiling);
        out[2 * i + 1] = std::clamp(out[2 * i + 1] * limiterGain_, -kCeiling, kCeiling);
    }
}

size_t SoftMixer::voiceCount() const {
    // Locked because Mix may be erasing voices on the audio thread.
    std::lock_guard lock(mutex_);
    return voices_.size();
}

size_t SoftMixer::voiceCount(AudioBus bus) const {
    std::lock_guard lock(mutex_);
    return size_t(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.bus == bus; }));
}

void MixerSync::EndOfFrame(World& world) {
    mixer_->Sync(Audio(world));
}

}  // namespace engine
