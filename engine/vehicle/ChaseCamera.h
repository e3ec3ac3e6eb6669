#pragma once
#include "engine/core/Behaviour.h"
#include "engine/vehicle/TruckController.h"

namespace engine {

// Follows its target from behind and above; without a target it stays where it is.
//
// In LateUpdate, after the truck has moved, the camera eases towards a point `distance` behind
// and `height` above the target and looks at it. It never goes lower than minHeightAboveTarget
// above the target, nor lower than groundClearance above the solid ground below it. A new target
// is joined at once.
class ChaseCamera : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ChaseCamera);
    Ref<TruckController> target;
    void SetTarget(TruckController* t) { target = Ref<TruckController>(t); }
    void ClearTarget() { target = nullptr; }

    float distance = 12;
    float height = 5;
    float lookAtHeight = 1.5f;
    float followSharpness = 4;    // per second: larger follows closer
    float rotationSharpness = 8;  // per second
    float minHeightAboveTarget = 1.5f;
    float groundClearance = 0.5f;

    void LateUpdate() override;

private:
    Ref<TruckController> following_;
};

}  // namespace engine
