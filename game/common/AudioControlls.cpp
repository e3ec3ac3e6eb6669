/*
 * Starts the scene's interface, result, horn and radio sounds. The short sounds have sources of
 * their own that are simply played, while the horn and the radio choose a random clip and play it
 * through the single AudioSource that Start finds on this object. The static instance gives other
 * code access, and the method table offers the same actions by name.
 */
#include "game/common/AudioControlls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

// Set by Awake without a check, so the player that woke last is the one found here.
engine::Ref<AudioControlls> AudioControlls::instance;

namespace {

// An unset source is skipped silently, so a scene may leave sounds out.
void Play(const engine::Ref<engine::AudioSource>& source) {
    if (auto* s = source.get()) s->Play();
}

// Relies on Range leaving out its upper bound: three clips give index 0, 1 or 2. An empty list
// gives null, on which the callers keep the clip the source already has.
engine::ClipRef Pick(const std::vector<engine::ClipRef>& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

void AudioControlls::Awake() {
    instance = this;
}

void AudioControlls::Start() {
    // the horn and the radio share one source on purpose: each cuts the other off
    horn = gameObject().GetComponent<engine::AudioSource>();
    audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void AudioControlls::PlayClickClipSound() {
    Play(clickClip);
}
void AudioControlls::PlaySettingsClickSound() {
    Play(settingsClickClip);
}
void AudioControlls::PlayLevelCompleteSound() {
    Play(levelCompleteClip);
}
void AudioControlls::PlayLevelFailedSound() {
    Play(levelFailedClip);
}
void AudioControlls::TruckSelectButtonClickSound() {
    Play(truckselectbtn);
}
void AudioControlls::PlayStarSound() {
    Play(starClip);
}
void AudioControlls::PlayBtnSound() {
    Play(playClip);
}
void AudioControlls::PlayTypeSound() {
    if (!typeClip) return Play(playClip);
    // the tick still cuts the play sound off, as when the two were one source
    if (auto* play = playClip.get(); play && play->isPlaying()) play->Stop();
    Play(typeClip);
}

void AudioControlls::radioSound() {
    if (auto* source = audioSource.get()) {
        if (auto clip = Pick(radioClips)) source->clip = clip;
        // The horn leaves the shared source on the Effects bus, so the bus is set anew before each
        // play.
        source->bus = engine::AudioBus::Music;
        source->Play();
    }
    // Raised even when there is no source to play.
    radioStarted.Invoke();
}

void AudioControlls::hornSoundplay() {
    if (auto* source = horn.get()) {
        if (auto clip = Pick(HornClip)) source->clip = clip;
        source->bus = engine::AudioBus::Effects;
        source->Play();
    }
}

// Because the source is shared, this silences a playing radio too.
void AudioControlls::hornSoundstop() {
    if (auto* source = horn.get()) source->Stop();
}

const engine::MethodTable& AudioControlls::methods() const {
    using A = AudioControlls;
    static const auto table = engine::MethodTable::Of<A>({
        {"PlayClickClipSound", &A::PlayClickClipSound},
        {"PlaySettingsClickSound", &A::PlaySettingsClickSound},
        {"PlayLevelCompleteSound", &A::PlayLevelCompleteSound},
        {"PlayLevelFailedSound", &A::PlayLevelFailedSound},
        {"TruckSelectButtonClickSound", &A::TruckSelectButtonClickSound},
        {"PlayStarSound", &A::PlayStarSound},
        {"PlayBtnSound", &A::PlayBtnSound},
        {"PlayTypeSound", &A::PlayTypeSound},
        {"radioSound", &A::radioSound},
        {"hornSoundplay", &A::hornSoundplay},
        {"hornSoundstop", &A::hornSoundstop},
    });
    return table;
}

}  // namespace game
