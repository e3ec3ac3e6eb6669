#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* BoxCollider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void BoxCollider::OnEnable() {
    if (auto* s = world().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void BoxCollider::OnDisable() {
    if (system_) system_->Unregister(*this);
}

BoxCollider::~BoxCollider() {
    if (rec_ && system_) system_->Unregister(*this);
}

}  // namespace engine
