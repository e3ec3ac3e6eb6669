#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsCollider.h"

namespace engine {

// A static triangle mesh for ground, terrain and road surfaces, in its object's space (offset by
// `center`, scaled by the object's scale). It is never a trigger and never part of a rigidbody:
// there it is left out of the simulation with one log line.
class MeshCollider : public PhysicsCollider {
public:
    ROADHAUL_BEHAVIOUR(MeshCollider);
    // Triangles as index triples into `vertices`; indices out of range drop their triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    uint64_t revision() const { return revision_; }

private:
    std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale,
                                                std::unique_ptr<btTriangleMesh>& triangles) const override;
    ShapeSource shapeSource() const override { return {nullptr, &revision_}; }
    bool staticSolidOnly() const override { return true; }

    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
};

}  // namespace engine
