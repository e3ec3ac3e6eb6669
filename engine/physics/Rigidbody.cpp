/*
 * Lets game code read and drive a simulated body through its component. Calls go to the Bullet
 * body in the system's record while that body is in the world; otherwise velocities use the
 * pending fields and poses come from the transform. OnEnable registers with the system, and
 * OnDisable or the destructor unregisters.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

using physics_detail::BodyRec;

namespace {
// Null both without a record and while the record's body is outside the world, so callers need one
// check to choose the fallback.
btRigidBody* Native(void* rec) {
    auto* b = static_cast<BodyRec*>(rec);
    return b && b->inWorld ? b->body.get() : nullptr;
}
}  // namespace

void Rigidbody::OnEnable() {
    if (auto* s = world().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Rigidbody::OnDisable() {
    if (system_) system_->Unregister(*this);
}

Rigidbody::~Rigidbody() {
    // The system's teardown nulls rec_, so a component that outlives it makes no call on a dead
    // system.
    if (rec_ && system_) system_->Unregister(*this);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = Native(rec_)) return FromBt(b->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (btRigidBody* b = Native(rec_)) {
        // A kinematic body is moved by its transform, so the request is dropped, not kept as
        // pending.
        if (isKinematic) return;
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
        return;
    }
    pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Native(rec_)) return FromBt(b->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (btRigidBody* b = Native(rec_)) {
        if (isKinematic) return;
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
        return;
    }
    pendingAngularVelocity_ = w;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // NativeBody builds pending bodies first, so a force given before the first step can already
    // find its body.
    btRigidBody* b = system_ && rec_ ? system_->NativeBody(*this) : nullptr;
    if (!b) {
        // Not simulated yet: only the instant kinds can be kept for later.
        if (mode == ForceMode::VelocityChange) pendingVelocity_ += force;
        if (mode == ForceMode::Impulse && mass > 0) pendingVelocity_ += force / mass;
        return;
    }
    if (isKinematic || b->isStaticOrKinematicObject()) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies force by inverse mass, and dividing here cancels that: at mass 4
            // (inverse 0.25) an acceleration of 3 becomes a force of 12. The static check above
            // keeps the divisor from being zero.
            b->applyCentralForce(f / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = system_ && rec_ ? system_->NativeBody(*this) : nullptr;
    if (!b) {
        if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += torque;
        return;
    }
    if (isKinematic || b->isStaticOrKinematicObject()) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse inertia gives the world inertia, which turns an angular
            // acceleration into a torque.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t);
            break;
    }
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Native(rec_);
    return b && !isKinematic && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Native(rec_)) b->activate(true);
}

Vec3 Rigidbody::position() const {
    if (btRigidBody* b = Native(rec_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = Native(rec_)) return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

}  // namespace engine
