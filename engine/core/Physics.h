#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Base of the colliders the physics system provides; the lifecycle hooks carry it. A new value of
// its settings reaches the physics system through ValueChanged.
class Collider : public Behaviour, public ValueOwner {
public:
    ROADHAUL_BEHAVIOUR(Collider);
    Watched<bool> isTrigger{*this, false};
    Watched<Vec3> center{*this, Vec3(0, 0, 0)};

    void ValueChanged() override {}
};

// A solid contact that began, seen from one of the two objects.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
