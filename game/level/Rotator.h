#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"

namespace game {

// Spins a prop about the vertical axis, `speed` degrees a frame scaled by the curve.
class Rotator : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Rotator);
    engine::AnimationCurve curve;
    float speed = 0;
    float time = 0;

    void Update() override;
};

}  // namespace game
