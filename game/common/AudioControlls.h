#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

// The scene's sound player: every interface and event sound is started from here by name.
class AudioControlls : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(AudioControlls);
    engine::Ref<engine::AudioSource> levelCompleteClip;
    engine::Ref<engine::AudioSource> levelFailedClip;
    engine::Ref<engine::AudioSource> playClip;
    engine::Ref<engine::AudioSource> clickClip;
    engine::Ref<engine::AudioSource> settingsClickClip;
    engine::Ref<engine::AudioSource> starClip;
    engine::Ref<engine::AudioSource> truckselectbtn;
    // The typewriter's tick, quiet under the engine; unset, the tick is the play sound.
    engine::Ref<engine::AudioSource> typeClip;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> horn;
    std::vector<engine::ClipRef> HornClip;
    std::vector<engine::ClipRef> radioClips;

    // The level listens to silence its own music while the radio plays.
    engine::Event<> radioStarted;

    static engine::Ref<AudioControlls> instance;

    void PlayClickClipSound();
    void PlaySettingsClickSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailedSound();
    void TruckSelectButtonClickSound();
    void PlayStarSound();
    void PlayBtnSound();
    void PlayTypeSound();
    void radioSound();
    void hornSoundplay();
    void hornSoundstop();

    void Awake() override;
    void Start() override;
    const engine::MethodTable& methods() const override;
};

}  // namespace game
