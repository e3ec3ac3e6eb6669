/*
 * Stores a triangle list and turns it into a Bullet mesh shape with the scale baked into the
 * vertices.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsNative.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Raised before the notification, so a listener comparing revisions already sees the change.
    ++revision_;
    ValueChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale,
                                                          std::unique_ptr<btTriangleMesh>& triangles) const {
    const auto& v = vertices_;
    const auto& idx = indices_;
    auto tm = std::make_unique<btTriangleMesh>(true, false);
    int count = 0;
    // An incomplete last triple is ignored: 7 indices give 2 triangles.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        tm->addTriangle(ToBt(v[idx[i]] * scale), ToBt(v[idx[i + 1]] * scale), ToBt(v[idx[i + 2]] * scale),
                        false);
        ++count;
    }
    // Without a valid triangle there is no shape, and `triangles` stays untouched.
    if (count == 0) return nullptr;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true, true);
    // The shape keeps a pointer to the mesh data, so the caller takes ownership of it.
    triangles = std::move(tm);
    return shape;
}

}  // namespace engine
