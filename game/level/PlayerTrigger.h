#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// On every truck: turns the trigger volumes it drives into (finish, cut-scene finish, fuel
// station, water, toll gate) into the level's outcomes.
class PlayerTrigger : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(PlayerTrigger);
    bool istoll = true;  // the truck may raise the next toll barrier

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // A solid contact never ends the level: the finish is reached through its trigger volume.
    void OnCollisionEnter(engine::Collision& collision) override;
};

}  // namespace game
