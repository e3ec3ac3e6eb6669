#include "engine/render/Culling.h"

#include <cmath>

namespace engine::render {

Frustum::Frustum(const glm::mat4& m, const Vec3& eye, float maxDistance)
    : eye_(eye), maxDistance_(maxDistance) {
    // each plane is a row of the matrix added to or taken from the last row (clip space's w)
    const glm::mat4 t = glm::transpose(m);
    for (int i = 0; i < 3; ++i) {
        planes_[2 * i] = t[3] + t[i];
        planes_[2 * i + 1] = t[3] - t[i];
    }
    for (Vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::Sees(const Vec3& c, float r) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return glm::length(c - eye_) - r <= maxDistance_;
}

bool Frustum::Sees(const Bounds& b) const {
    if (b.empty()) return false;
    for (const Vec4& p : planes_) {
        // the corner furthest along the plane's normal
        const Vec3 far(p.x >= 0 ? b.hi.x : b.lo.x, p.y >= 0 ? b.hi.y : b.lo.y, p.z >= 0 ? b.hi.z : b.lo.z);
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    const Vec3 nearest = glm::clamp(eye_, b.lo, b.hi);
    return glm::length(nearest - eye_) <= maxDistance_;
}

}  // namespace engine::render
