#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Physics.h"

class btCollisionShape;
class btTriangleMesh;

namespace engine {

class PhysicsSystem;
class Rigidbody;

// Where the physics system reads what a shape is built from: a size, a count of changes, or both.
// It compares them to what the shape was built from when the collider tells of a change, and every
// step on a rigidbody, to notice a shape that must be built again.
struct ShapeSource {
    const Vec3* size = nullptr;
    const uint64_t* revision = nullptr;
};

// A collider the physics system simulates. It joins the system while enabled and leaves it when
// disabled or destroyed; the system decides whether it is static, a trigger or part of the
// Rigidbody on it or above it. Each kind only says how its shape is built.
class PhysicsCollider : public Collider {
public:
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~PhysicsCollider() override;
    // Kinds call it when their shape changes; the watched settings call it themselves.
    void ValueChanged() override;

private:
    friend class PhysicsSystem;

    // The Bullet shape at the object's lossy `scale`, or null when there is nothing to simulate yet.
    // A shape built on triangles hands them over in `triangles`, which must outlive it.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                        std::unique_ptr<btTriangleMesh>& triangles) const = 0;
    // Asked once when the collider joins, so its values are read in place rather than through a
    // call.
    virtual ShapeSource shapeSource() const = 0;
    // Such a kind is never a trigger nor part of a rigidbody.
    virtual bool staticSolidOnly() const { return false; }

    void* rec_ = nullptr;  // the system's record while simulated
    PhysicsSystem* system_ = nullptr;
};

}  // namespace engine
