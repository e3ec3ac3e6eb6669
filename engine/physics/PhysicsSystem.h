#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btActionInterface;

namespace engine {

class Collider;
class PhysicsCollider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
};

// The rigid bodies, colliders and triggers of the loaded scenes on one Bullet world, stepped once
// per fixed step. Object poses go to Bullet before the step (bodies every step, static colliders
// and triggers when their objects have moved) and dynamic bodies' poses come back after it. Trigger
// enter/exit come from overlap tests compared step to step; collision enter from contact manifolds that
// begin. Both reach the collider's object and the object of the rigidbody it belongs to. A collider that
// stops being simulated (disabled, deactivated, destroyed) is forgotten silently: no exit is sent for it.
class PhysicsSystem : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void FixedStep(World& world, float dt) override;
    void SceneUnloading(World& world, Scene& scene) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The closest solid collider along the ray; triggers are never hit, nor `ignore`'s colliders.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                 const Rigidbody* ignore = nullptr);

    size_t bodyCount() const;
    size_t staticColliderCount() const;
    size_t triggerCount() const;
    uint64_t stepCount() const;
    // Static and trigger colliders on no rigidbody that the last step read again because their
    // objects (or objects above them) moved or their own values changed. The others keep their
    // poses untouched, so a still level costs its steps nothing.
    size_t rereadColliderCount() const;

    // For engine modules on Bullet. The dynamics world is replaced when the active scene unloads.
    btDiscreteDynamicsWorld* nativeWorld();
    // Builds pending bodies first; null while the rigidbody is not simulated.
    btRigidBody* NativeBody(Rigidbody& rb);
    // Steps `action` with the world while `owner` is simulated; when it stops the action is dropped
    // (never deleted: its owner deletes it after RemoveAction). False when `owner` is not simulated.
    bool AddAction(Rigidbody& owner, btActionInterface* action);
    void RemoveAction(btActionInterface* action);
    bool HasAction(const btActionInterface* action) const;

    // Called by the components' OnEnable and OnDisable.
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(PhysicsCollider& collider);
    void Unregister(PhysicsCollider& collider);
    // Called by a collider whose settings or shape changed.
    void Changed(PhysicsCollider& collider);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
