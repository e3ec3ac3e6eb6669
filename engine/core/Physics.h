#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Base of the colliders the physics system provides; the lifecycle hooks carry it.
class Collider : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Collider);
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
};

// A solid contact that began, seen from one of the two objects.
struct Collision {
    Collider* collider = nullptr;  // the other object's collider
    GameObject* gameObject = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
