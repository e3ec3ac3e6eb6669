#include "game/level/EngineSound.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"

namespace game {

void EngineSound::LateUpdate() {
    GameManager* gm = GameManager::instance.get();
    engine::TruckController* truck = gm && gm->isGameStarted ? gm->currentTruckController() : nullptr;
    engine::AudioSource* source = source_.get();
    if (!truck || !truck->isActiveAndEnabled()) {
        if (source && source->isPlaying()) source->Stop();
        return;
    }
    if (!source) {
        // the clip is named for the sound device, which plays its own engine under that name
        source = gameObject().AddComponent<engine::AudioSource>();
        source->clip = engine::AudioClip::Silent("Engine", 1);
        source->loop = true;
        source_ = source;
    }
    source->volume = truck->engineSoundVolume();
    source->pitch = truck->enginePitch();
    if (!source->isPlaying()) source->Play();
}

}  // namespace game
