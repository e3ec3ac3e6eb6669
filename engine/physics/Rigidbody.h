#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsSystem;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Puts its object and the colliders below it (down to the next Rigidbody) under physics. The
// object's origin is the centre of mass. Fields may change at any time; they apply at the next step.
class Rigidbody : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Rigidbody);
    float mass = 1;
    bool isKinematic = false;  // moved by its transform; keeps its pose when switched either way
    bool useGravity = true;
    float drag = 0;  // per second: speed falls by exp(-drag) each second
    float angularDrag = 0.05f;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();
    // The simulated pose (the transform follows it after every step).
    Vec3 position() const;
    Quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsSystem;
    void* rec_ = nullptr;  // the system's record while simulated
    PhysicsSystem* system_ = nullptr;
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngularVelocity_{0, 0, 0};
};

}  // namespace engine
