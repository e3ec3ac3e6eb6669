/*
 * Keeps the play state of sound sources and the volume settings of a World, and hands each request
 * on to whichever mixer the World holds. A source notes its own start time, so whether it is
 * playing is worked out from the clock without asking the mixer. The settings are made on first
 * use, with the null mixer in place until another is set.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Silent(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = seconds;
    c->samples.assign(static_cast<size_t>(seconds * kSampleRate), 0.0f);
    return c;
}

float AudioState::Gain(AudioBus b) const {
    if (muted) return 0;
    return std::clamp(listenerVolume, 0.0f, 1.0f) * std::clamp(masterVolume, 0.0f, 1.0f) *
           std::clamp(bus(b), 0.0f, 1.0f);
}

AudioState& Audio() {
    return Audio(World::Current());
}

AudioState& Audio(World& w) {
    if (auto* s = w.GetService<AudioState>()) return *s;
    auto s = std::make_shared<AudioState>();
    w.SetService<AudioState>(s);
    return *s;
}

float AudioListener::volume() {
    return Audio().listenerVolume;
}
void AudioListener::setVolume(float v) {
    Audio().listenerVolume = std::clamp(v, 0.0f, 1.0f);
}

// Looks the service up instead of calling Audio(), so destroying a source never creates one and a
// missing World is tolerated.
AudioSource::~AudioSource() {
    if (auto* w = World::CurrentOrNull())
        if (auto* s = w->GetService<AudioState>()) s->mixer->Forget(*this);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (playing_) Stop();
}

void AudioSource::Play() {
    playing_ = true;
    startedAt_ = Time::unscaledTime();
    ++playCount_;
    Audio().mixer->Play(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    Audio().mixer->Stop(*this);
}

void AudioSource::PlayOneShot(const ClipRef& c, float volumeScale) {
    if (!c) return;
    lastOneShot_ = c->name;
    Audio().mixer->PlayOneShot(*this, c, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    const double elapsed = Time::unscaledTime() - startedAt_;
    // At pitch 2 a 3 s clip ends after 1.5 s; the floor of 0.01 lets a clip end even at zero
    // pitch.
    return elapsed * std::max(pitch, 0.01f) < clip->length;
}

}  // namespace engine
