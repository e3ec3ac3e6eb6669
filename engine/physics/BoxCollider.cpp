/*
 * Builds a Bullet box from size and scale; taking absolute values lets a mirrored scale give
 * positive half extents.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/PhysicsNative.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale,
                                                         std::unique_ptr<btTriangleMesh>&) const {
    Vec3 half = glm::abs(size * scale) * 0.5f;
    // A flat box keeps some thickness on each axis.
    half = glm::max(half, Vec3(0.005f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // A 0.005 half extent gives margin 0.0025; 0.5 gives the 0.04 cap.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace engine
