/*
 * Turns a centre line into collision geometry, either a row of overlapping boxes or one triangle
 * ribbon. Both builders take horizontal headings from Flat to measure each bend. The boxes are
 * then lengthened and the ribbon widened, so the outer side of the bend stays closed.
 */
#include "engine/physics/RoadColliders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {
// Horizontal unit direction; a vertical or zero-length input gives kForward, which avoids dividing
// by zero.
Vec3 Flat(const Vec3& v) {
    Vec3 f(v.x, 0, v.z);
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : kForward;
}
}  // namespace

std::vector<GameObject*> CreateRoadBoxes(World& world, GameObject* parent,
                                         const std::vector<Vec3>& centreLine, float width, float thickness) {
    std::vector<Vec3> pts;
    // Points closer than 0.0001 to the last kept one are dropped, since the segment length is a
    // divisor below.
    for (const Vec3& p : centreLine)
        if (pts.empty() || glm::length(p - pts.back()) >= 1e-4f) pts.push_back(p);
    // At a bend the outer corner opens by half the width times tan(turn / 2): both boxes reach over it.
    auto reach = [&](size_t joint) {
        if (joint == 0 || joint + 1 >= pts.size()) return 0.05f;
        const Vec3 in = Flat(pts[joint] - pts[joint - 1]), out = Flat(pts[joint + 1] - pts[joint]);
        const float turn = std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f));
        // For width 8 and a 60 degree turn, 4 * tan(30) is about 2.31, plus 0.05 gives 2.36. The
        // 1.5 radian cap keeps tan bounded where the road doubles back.
        return std::min(0.5f * width * std::tan(0.5f * std::min(turn, 1.5f)), 0.5f * width) + 0.05f;
    };
    std::vector<GameObject*> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec3 a = pts[i], b = pts[i + 1];
        const Vec3 d = b - a;
        const float len = glm::length(d);
        const Vec3 dir = d / len;
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        const Quat rot = QuatFromEuler({pitch, yaw, 0});
        const float back = reach(i), ahead = reach(i + 1);
        GameObject* o = world.CreateObject("Road " + std::to_string(out.size()), parent);
        o->transform().localRotation = rot;
        // Unequal extensions move the middle: back 0.05 and ahead 2.05 shift it 1 forward. Sinking
        // half the thickness along the box's own up axis leaves its top face on the line.
        o->transform().localPosition =
            (a + b) * 0.5f + dir * (0.5f * (ahead - back)) - (rot * kUp) * (thickness * 0.5f);
        o->AddComponent<BoxCollider>()->size = Vec3(width, thickness, len + back + ahead);
        out.push_back(o);
    }
    return out;
}

MeshCollider* CreateRoadMesh(World& world, GameObject* parent, const std::vector<Vec3>& centreLine,
                             float width) {
    GameObject* o = world.CreateObject("Road", parent);
    auto* mesh = o->AddComponent<MeshCollider>();
    const size_t n = centreLine.size();
    if (n < 2) return mesh;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    const float half = width * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 in = Flat(centreLine[i] - centreLine[i > 0 ? i - 1 : i]);
        const Vec3 out = Flat(centreLine[i + 1 < n ? i + 1 : i] - centreLine[i]);
        const Vec3 segIn = i > 0 ? in : out, segOut = i + 1 < n ? out : in;
        const Vec3 tangent = Flat(segIn + segOut);
        const Vec3 side = glm::cross(kUp, tangent);
        // Mitred: wider at a bend so both edges stay parallel to their segments.
        const float cosHalf = std::max(glm::dot(side, glm::cross(kUp, segOut)), 0.33f);
        // A 90 degree bend has cosHalf 0.707, so the offset is 1.41 half widths; the 0.33 floor
        // limits it to about 3.
        const Vec3 offset = side * (half / cosHalf);
        vertices.push_back(centreLine[i] - offset);
        vertices.push_back(centreLine[i] + offset);
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i + 1, so i = 1 gives triangles 2, 4, 3 and 3, 4, 5.
        const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        indices.insert(indices.end(), {l0, l1, r0, r0, l1, r1});
    }
    mesh->SetMesh(std::move(vertices), std::move(indices));
    return mesh;
}

}  // namespace engine
