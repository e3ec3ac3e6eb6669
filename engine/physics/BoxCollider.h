#pragma once
#include "engine/core/Physics.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

// A box of `size` around `center` in its object's space, scaled by the object's scale. Without a
// Rigidbody on it or above it the box is static.
class BoxCollider : public Collider {
public:
    ROADHAUL_BEHAVIOUR(BoxCollider);
    Vec3 size{1, 1, 1};

    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~BoxCollider() override;

private:
    friend class PhysicsSystem;
    void* rec_ = nullptr;
    PhysicsSystem* system_ = nullptr;
};

}  // namespace engine
