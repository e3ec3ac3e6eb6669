#pragma once
#include "engine/physics/PhysicsCollider.h"

namespace engine {

// A box of `size` around `center` in its object's space, scaled by the object's scale. Without a
// Rigidbody on it or above it the box is static.
class BoxCollider : public PhysicsCollider {
public:
    ROADHAUL_BEHAVIOUR(BoxCollider);
    Watched<Vec3> size{*this, Vec3(1, 1, 1)};

private:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                std::unique_ptr<btTriangleMesh>& triangles) const override;
    ShapeSource shapeSource() const override { return {&size, nullptr}; }
};

}  // namespace engine
