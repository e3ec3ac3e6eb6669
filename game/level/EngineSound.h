#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace game {

// On its own object of the level: the engine's loop of the truck in play, its pitch and volume
// following the engine speed, silent while no truck is out.
class EngineSound : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(EngineSound);
    engine::AudioSource* source() const { return source_.get(); }

    void LateUpdate() override;

private:
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace game
