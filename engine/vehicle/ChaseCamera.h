#pragma once
#include "engine/core/Behaviour.h"
#include "engine/vehicle/TruckController.h"

namespace engine {

// Follows its target from behind and above; without a target it stays where it is.
class ChaseCamera : public Behaviour {
public:
    Ref<TruckController> target;
    void SetTarget(TruckController* t) { target = Ref<TruckController>(t); }
    void ClearTarget() { target = nullptr; }
};

}  // namespace engine
