#include "game/level/EngineSound.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"

namespace game {

engine::TruckController* EngineSound::Truck() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isGameStarted) return nullptr;
    const int n = gm->currenttruckNo;
    engine::GameObject* object = n >= 0 && n < int(gm->trucks.size()) ? gm->trucks[size_t(n)].get() : nullptr;
    // looked up again only when the truck in play changes: this runs every frame
    if (object != truckObject_.get()) {
        truckObject_ = object;
        truck_ = gm->currentTruckController();
    }
    return truck_.get();
}

void EngineSound::LateUpdate() {
    engine::TruckController* truck = Truck();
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
        source->bus = engine::AudioBus::Engine;
        source_ = source;
    }
    source->volume = truck->engineSoundVolume();
    source->pitch = truck->enginePitch();
    if (!source->isPlaying()) source->Play();
}

}  // namespace game
