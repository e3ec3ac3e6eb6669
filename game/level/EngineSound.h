#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/vehicle/TruckController.h"

namespace game {

// On its own object of the level: the engine's loop of the truck in play, its pitch and volume
// following the engine speed, silent while no truck is out.
class EngineSound : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(EngineSound);
    engine::AudioSource* source() const { return source_.get(); }

    void LateUpdate() override;

private:
    engine::TruckController* Truck();

    engine::Ref<engine::AudioSource> source_;
    engine::Ref<engine::GameObject> truckObject_;
    engine::Ref<engine::TruckController> truck_;
};

}  // namespace game
