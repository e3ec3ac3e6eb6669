/*
 * Ties a collider's life to the physics system: enabling registers it, disabling unregisters it,
 * and changes are passed on while a system is set.
 */
#include "engine/physics/PhysicsCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* PhysicsCollider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void PhysicsCollider::OnEnable() {
    if (auto* s = world().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void PhysicsCollider::OnDisable() {
    if (system_) system_->Unregister(*this);
}

void PhysicsCollider::ValueChanged() {
    if (system_) system_->Changed(*this);
}

// Covers a collider destroyed while it still has a record.
PhysicsCollider::~PhysicsCollider() {
    if (rec_ && system_) system_->Unregister(*this);
}

}  // namespace engine
