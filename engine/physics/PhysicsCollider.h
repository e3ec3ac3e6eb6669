#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Physics.h"

class btCollisionShape;
class btTriangleMesh;

namespace engine {

class PhysicsSystem;
class Rigidbody;

// What the physics system compares step to step to notice that a shape must be built again.
struct ShapeStamp {
    Vec3 size{0, 0, 0};
    uint64_t revision = 0;
    bool operator==(const ShapeStamp& o) const { return size == o.size && revision == o.revision; }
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

private:
    friend class PhysicsSystem;

    // The Bullet shape at the object's lossy `scale`, or null when there is nothing to simulate yet.
    // A shape built on triangles hands them over in `triangles`, which must outlive it.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                        std::unique_ptr<btTriangleMesh>& triangles) const = 0;
    virtual ShapeStamp shapeStamp() const = 0;
    // Such a kind is never a trigger nor part of a rigidbody.
    virtual bool staticSolidOnly() const { return false; }

    void* rec_ = nullptr;  // the system's record while simulated
    PhysicsSystem* system_ = nullptr;
};

}  // namespace engine
