#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Scrolls the water texture of the renderer on its object, in game time.
class WaterMover : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(WaterMover);
    float speedX = 0.1f;
    float speedY = 0.1f;
    float curX = 0;
    float curY = 0;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
