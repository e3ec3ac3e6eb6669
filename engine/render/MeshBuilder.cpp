/*
 * Turns a Mesh description into vertices and triangle indices, and gives it a key by which callers
 * can share the result. BuildMesh picks a generator by shape; the generated shapes append corners
 * with their normals and leave the winding to Orient, which corrects it from those normals. A
 * strip first gets its mitred side vectors from Sides, then lays surface, embankments and end
 * caps, and lastly the paint. MeshKey must cover whatever BuildMesh reads, or two different meshes
 * would pass for one.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// The four corners are new vertices for each quad, so neighbouring faces can keep their own
// normals and texture coordinates. The default colour has alpha 0, which leaves the quad open to
// the material's tint.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec4 color = {1, 1, 1, 0}, Vec2 uvA = {0, 0},
          Vec2 uvB = {1, 0}, Vec2 uvC = {1, 1}, Vec2 uvD = {0, 1}) {
    const auto base = uint32_t(m.vertices.size());
    m.vertices.push_back({a, n, uvA, color});
    m.vertices.push_back({b, n, uvB, color});
    m.vertices.push_back({c, n, uvC, color});
    m.vertices.push_back({d, n, uvD, color});
    // a b c d counter-clockwise around n
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Winds a triangle so that it turns counter-clockwise around `outward`.
void Orient(MeshData& m, size_t first) {
    // Compares the triangle's geometric normal with the sum of its vertex normals and swaps two
    // corners when they oppose. The vertex normals must therefore be set, and point outwards,
    // before this runs.
    for (size_t i = first; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(n, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n(0), u(0), v(0);
            n[axis] = float(sign);
            // The two axes after the normal's own span the face: for x they are y and z. Their
            // cross product points along the positive axis, so the three negative faces come out
            // reversed and rely on Orient.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            const Vec3 c = n * h;
            Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    }
    Orient(m, 0);
    return m;
}

MeshData Plane() {
    MeshData m;
    // These corners turn clockwise seen from above (x cross z is -y), so Orient has to flip both
    // triangles for the plane to face up.
    Quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, kUp);
    Orient(m, 0);
    return m;
}

MeshData Cylinder(int sides = 24) {
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // Each side has its own ten vertices, four on the wall and three on each cap. Wall normals
        // are radial and agree between neighbours, which shades the wall smoothly, while the caps
        // need flat normals of their own.
        const auto base = uint32_t(m.vertices.size());
        const float u0 = float(i) / sides, u1 = float(i + 1) / sides;
        m.vertices.push_back({d0 * r + Vec3(0, -h, 0), d0, {u0, 0}});
        m.vertices.push_back({d1 * r + Vec3(0, -h, 0), d1, {u1, 0}});
        m.vertices.push_back({d1 * r + Vec3(0, h, 0), d1, {u1, 1}});
        m.vertices.push_back({d0 * r + Vec3(0, h, 0), d0, {u0, 1}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        for (int cap = -1; cap <= 1; cap += 2) {
            const Vec3 n(0, float(cap), 0);
            const auto cb = uint32_t(m.vertices.size());
            m.vertices.push_back({n * h, n, {0.5f, 0.5f}});
            m.vertices.push_back({d0 * r + n * h, n, Vec2(d0.x, d0.z) * 0.5f + 0.5f});
            m.vertices.push_back({d1 * r + n * h, n, Vec2(d1.x, d1.z) * 0.5f + 0.5f});
            m.indices.insert(m.indices.end(), {cb, cb + 1, cb + 2});
        }
    }
    Orient(m, 0);
    return m;
}

MeshData Sphere(int rings = 12, int segments = 24) {
    MeshData m;
    for (int y = 0; y <= rings; ++y) {
        const float v = float(y) / rings, phi = v * kPi;
        // Runs to segments inclusive: the last column repeats the first one's positions with u =
        // 1, so the texture does not run backwards across the seam. With 12 rings and 24 segments
        // that makes 13 * 25 = 325 vertices.
        for (int x = 0; x <= segments; ++x) {
            const float u = float(x) / segments, theta = u * 2 * kPi;
            const Vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            m.vertices.push_back({n * 0.5f, n, {u, v}});
        }
    }
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < segments; ++x) {
            const uint32_t a = y * (segments + 1) + x, b = a + 1, c = a + segments + 1, d = c + 1;
            // At a pole a whole row of vertices falls on one point, so one triangle of each square
            // there has no area and is left out.
            if (y != 0) m.indices.insert(m.indices.end(), {a, b, d});
            if (y != rings - 1) m.indices.insert(m.indices.end(), {a, d, c});
        }
    Orient(m, 0);
    return m;
}

// Unit direction across the road at each point (to the right of travel), mitred at joins.
std::vector<Vec3> Sides(const std::vector<Vec3>& p) {
    // Needs at least two points, since n - 1 and n - 2 are unsigned; Strip checks this before
    // calling.
    const size_t n = p.size();
    std::vector<Vec3> dirs(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec3 d = p[i + 1] - p[i];
        d.y = 0;
        dirs[i] = glm::length(d) > 1e-5f ? glm::normalize(d) : kForward;
    }
    std::vector<Vec3> sides(n);
    for (size_t i = 0; i < n; ++i) {
        // The outgoing segment gives a, the incoming one b. At either end both are the same
        // segment, which leaves the end square to the road.
        const Vec3 a = glm::cross(kUp, dirs[std::min(i, n - 2)]);
        const Vec3 b = glm::cross(kUp, dirs[i == 0 ? 0 : i - 1]);
        Vec3 s = a + b;
        // A road that doubles straight back makes a and b cancel; the outgoing side is used then.
        s = glm::length(s) > 1e-4f ? glm::normalize(s) : a;
        // Dividing by the cosine keeps the road's width constant through a bend: at a right angle
        // the dot product is 0.707 and the side vector grows to 1.414. The floor of 0.5 stops
        // sharp bends from shooting out long spikes.
        const float c = std::max(glm::dot(s, a), 0.5f);  // mitre, capped at twice the width
        sides[i] = s / c;
    }
    return sides;
}

MeshData Strip(const Mesh& mesh) {
    MeshData m;
    const auto& p = mesh.points;
    if (p.size() < 2) return m;
    const std::vector<Vec3> sides = Sides(p);
    const float half = std::max(mesh.width, 0.01f) * 0.5f;
    const Vec4 bank{0.42f, 0.36f, 0.27f, 1};  // earth, painted as is: not the road's texture
    using namespace road;

    float along = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const float len = glm::length(p[i + 1] - p[i]);
        const Vec3 l0 = p[i] - sides[i] * half, r0 = p[i] + sides[i] * half;
        const Vec3 l1 = p[i + 1] - sides[i + 1] * half, r1 = p[i + 1] + sides[i + 1] * half;
        Vec3 up = glm::cross(p[i + 1] - p[i], r0 - l0);
        // A segment without length has no normal of its own and takes straight up.
        up = glm::length(up) > 1e-6f ? glm::normalize(up) : kUp;
        if (up.y < 0) up = -up;
        // The texture repeats once per road width of length travelled: on a road 8 wide, a first
        // segment of 20 runs from v = 0 to 2.5.
        const float v0 = along / mesh.width, v1 = (along + len) / mesh.width;
        Quad(m, l0, r0, r1, l1, up, {1, 1, 1, 0}, {0, v0}, {1, v0}, {1, v1}, {0, v1});
        // embankments, sloping out and down from both edges
        const Vec3 drop(0, -kEmbankmentDrop, 0);
        for (int s = -1; s <= 1; s += 2) {
            const Vec3 e0 = s < 0 ? l0 : r0, e1 = s < 0 ? l1 : r1;
            const Vec3 out0 = sides[i] * float(s) * kEmbankmentRun,
                       out1 = sides[i + 1] * float(s) * kEmbankmentRun;
            // The slope goes 2 out and 1.5 down, so its normal goes 1.5 out and 2 up, which
            // normalizes to 0.6 and 0.8.
            const Vec3 n = glm::normalize(
                glm::normalize(sides[i] + sides[i + 1]) * float(s) * kEmbankmentDrop + kUp * kEmbankmentRun);
            Quad(m, e0, e1, e1 + out1 + drop, e0 + out0 + drop, n, bank, {0, v0}, {0, v1}, {0.3f, v1},
                 {0.3f, v0});
        }
        along += len;
    }
    // end caps close the embankment's profile
    for (int end = 0; end < 2; ++end) {
        const size_t i = end == 0 ? 0 : p.size() - 1;
        // Points away from the road at both ends, so that Orient turns the caps outwards.
        const Vec3 dir = glm::normalize(end == 0 ? p[0] - p[1] : p[i] - p[i - 1]);
        const Vec3 l = p[i] - sides[i] * half, r = p[i] + sides[i] * half;
        const Vec3 out = sides[i] * kEmbankmentRun, drop(0, -kEmbankmentDrop, 0);
        Quad(m, l - out + drop, r + out + drop, r, l, dir, bank);
    }
    Orient(m, 0);

    if (!mesh.laneMarkings) return m;
    // The paint starts here in the index list, so the last Orient call goes over the paint alone.
    const size_t paintStart = m.indices.size();
    const Vec4 white{0.95f, 0.95f, 0.92f, 1};
    const Vec3 lift(0, kPaintLift, 0);
    // solid edge lines follow the mitred edges
    for (int s = -1; s <= 1; s += 2) {
        // On a road 8 wide, half is 4 and the line lies between 3.5 and 3.65 from the centre.
        const float inner = half - kEdgeLineInset - kLineWidth, outer = half - kEdgeLineInset;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const Vec3 a0 = p[i] + sides[i] * (float(s) * inner) + lift;
            const Vec3 b0 = p[i] + sides[i] * (float(s) * outer) + lift;
            const Vec3 a1 = p[i + 1] + sides[i + 1] * (float(s) * inner) + lift;
            const Vec3 b1 = p[i + 1] + sides[i + 1] * (float(s) * outer) + lift;
            Quad(m, a0, b0, b1, a1, kUp, white);
        }
    }
    // dashes along the centre line, restarting the pattern at each join so no dash bends
    float pattern = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const Vec3 d = p[i + 1] - p[i];
        const float len = glm::length(d);
        if (len < 1e-4f) continue;
        const Vec3 dir = d / len;
        Vec3 across = glm::cross(kUp, dir);
        // A vertical segment has no sideways direction from kUp, so it takes kRight at the same
        // half line width, 0.075.
        across = glm::length(across) > 1e-4f ? glm::normalize(across) * (kLineWidth * 0.5f) : kRight * 0.075f;
        // The variable pattern is how far into the 10 m cycle of dash and gap the segment begins.
        // After a first segment of 13 it is 3, so the next loop starts at -3 and paints the dash's
        // remaining metre, from 0 to 1, along the new direction.
        for (float t = -pattern; t < len; t += kDash + kGap) {
            const float t0 = std::max(t, 0.0f), t1 = std::min(t + kDash, len);
            // Drops the gaps' negative lengths as well as slivers at a segment's ends.
            if (t1 - t0 < 0.05f) continue;
            const Vec3 s0 = p[i] + dir * t0 + lift, s1 = p[i] + dir * t1 + lift;
            Quad(m, s0 - across, s0 + across, s1 + across, s1 - across, kUp, white);
        }
        pattern = std::fmod(pattern + len, kDash + kGap);
    }
    Orient(m, paintStart);
    return m;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Takes the float's bit pattern, so 0 and -0 count as different values.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

MeshData BuildMesh(const Mesh& mesh) {
    switch (mesh.shape) {
        case Mesh::Shape::Box:
            return Box();
        case Mesh::Shape::Cylinder:
            return Cylinder();
        case Mesh::Shape::Plane:
            return Plane();
        case Mesh::Shape::Sphere:
            return Sphere();
        case Mesh::Shape::Strip:
            return Strip(mesh);
        // Copied as given: Orient does not run on it, so the winding is the geometry's own, and
        // the texture coordinates are all zero. Without geometry the mesh is empty.
        case Mesh::Shape::Geometry: {
            MeshData m;
            if (!mesh.geometry) return m;
            m.vertices.reserve(mesh.geometry->vertices.size());
            for (const MeshGeometry::Vertex& v : mesh.geometry->vertices)
                m.vertices.push_back({v.position, v.normal, {0, 0}, v.color});
            m.indices = mesh.geometry->indices;
            return m;
        }
    }
    return {};
}

uint64_t MeshKey(const Mesh& mesh) {
    uint64_t h = Mix(0, uint64_t(mesh.shape));
    // The id stands in for the vertices, so geometry with other content needs another id to be
    // built anew.
    if (mesh.shape == Mesh::Shape::Geometry) return Mix(h, mesh.geometry ? mesh.geometry->id : 0);
    // The remaining shapes have fixed proportions, so their kind is the whole key.
    if (mesh.shape != Mesh::Shape::Strip) return h;
    h = Mix(h, Bits(mesh.width));
    h = Mix(h, mesh.laneMarkings);
    for (const Vec3& v : mesh.points) h = Mix(Mix(Mix(h, Bits(v.x)), Bits(v.y)), Bits(v.z));
    return Mix(h, mesh.points.size());
}

}  // namespace engine::render
