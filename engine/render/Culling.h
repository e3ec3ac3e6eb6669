#pragma once
#include "engine/core/Math.h"

namespace engine::render {

// A box along the world's axes; empty until something is added.
struct Bounds {
    Vec3 lo{1e30f}, hi{-1e30f};
    bool empty() const { return lo.x > hi.x; }
    void Add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void Add(const Bounds& b) {
        if (b.empty()) return;
        Add(b.lo);
        Add(b.hi);
    }
    Vec3 centre() const { return (lo + hi) * 0.5f; }
    float radius() const { return empty() ? 0 : glm::length(hi - lo) * 0.5f; }
};

// The volume a camera (or the sun's shadow map) sees, as six planes facing inwards, cut short at
// `maxDistance` from `eye` when that is nearer than the far plane.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProj, const Vec3& eye = Vec3(0), float maxDistance = 1e30f);

    bool Sees(const Vec3& centre, float radius) const;
    bool Sees(const Bounds& box) const;

private:
    Vec4 planes_[6]{};
    Vec3 eye_{0};
    float maxDistance_ = 1e30f;
};

}  // namespace engine::render
