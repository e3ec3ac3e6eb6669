/*
 * Builds simple solids with flat faces by appending to a caller's mesh, so several calls can add
 * up to one model. Box, BevelledBox, Cylinder and Wedge reduce their shape to a 2D outline, which
 * Prism sweeps along an axis. Prism and Blob both emit their faces through Facet, which relies on
 * corner order to tell outside from inside. Faces share no vertices, which keeps the edges hard.
 */
#include "game/common/LowPoly.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game::lowpoly {

using engine::MeshGeometry;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// The outline's plane and the sweep, a right-handed set so that counter-clockwise in (u, v)
// turns around +w.
struct Axes {
    Vec3 u, v, w;
};

// An outline's (x, y) means (y, z) for axis x, (z, x) for axis y and (x, y) for z, and callers
// must order their sizes to match. Any other character is taken as z.
Axes AxesOf(char axis) {
    if (axis == 'x') return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    if (axis == 'y') return {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

// Needs at least three corners of a flat, convex face, counter-clockwise as seen from outside. The
// first three give the normal, so they must not lie on one line. Four corners become the triangles
// 0 1 2 and 0 2 3.
void Facet(MeshGeometry& g, const std::vector<Vec3>& corners, Vec4 colour) {
    const Vec3 n = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Taken before the corners are added, so the indices skip whatever the mesh already holds.
    const auto first = uint32_t(g.vertices.size());
    for (const Vec3& p : corners) g.vertices.push_back({p, n, colour});
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        g.indices.push_back(first);
        g.indices.push_back(first + i);
        g.indices.push_back(first + i + 1);
    }
}

}  // namespace

void Prism(MeshGeometry& g, const std::vector<Vec2>& outline, char axis, Vec3 centre, float length,
           Vec4 colour) {
    if (outline.size() < 3) return;
    // Sums to twice the signed area: a counter-clockwise unit square gives 2. Reversing the
    // outline flips the sign, so the recursion below happens once at most.
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) {  // turned the other way: sweep it reversed rather than inside out
        std::vector<Vec2> turned(outline.rbegin(), outline.rend());
        return Prism(g, turned, axis, centre, length, colour);
    }
    const Axes a = AxesOf(axis);
    auto at = [&](Vec2 p, float t) { return centre + a.u * p.x + a.v * p.y + a.w * t; };
    const float h = length / 2;
    const size_t n = outline.size();
    std::vector<Vec3> top, bottom;
    for (size_t i = 0; i < n; ++i) {
        top.push_back(at(outline[i], h));
        // The lower cap lists its corners backwards so that its normal points away from the solid.
        bottom.push_back(at(outline[n - 1 - i], -h));
    }
    Facet(g, top, colour);
    Facet(g, bottom, colour);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % n];
        // Lower edge first, then back along the upper one: for a counter-clockwise outline this
        // order turns the side outwards.
        Facet(g, {at(p, -h), at(q, -h), at(q, h), at(p, h)}, colour);
    }
}

void Box(MeshGeometry& g, Vec3 centre, Vec3 size, Vec4 colour) {
    const Vec2 half{size.x / 2, size.y / 2};
    Prism(g, {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}}, 'z', centre,
          size.z, colour);
}

std::vector<Vec2> BevelledRectangle(Vec2 size, float bevel) {
    const float x = size.x / 2, y = size.y / 2;
    // Staying just under half the shorter side keeps neighbouring corners apart; meeting corners
    // would make a side without area, hence without a normal. For a 2 x 1 rectangle a bevel of 3
    // becomes 0.4995.
    const float b = std::clamp(bevel, 0.0f, std::min(x, y) * 0.999f);
    return {{-x + b, -y}, {x - b, -y}, {x, -y + b}, {x, y - b},
            {x - b, y},   {-x + b, y}, {-x, y - b}, {-x, -y + b}};
}

void BevelledBox(MeshGeometry& g, Vec3 centre, Vec3 size, float bevel, char axis, Vec4 colour) {
    const Vec2 across = axis == 'x'   ? Vec2{size.y, size.z}
                        : axis == 'y' ? Vec2{size.z, size.x}
                                      : Vec2{size.x, size.y};
    const float length = axis == 'x' ? size.x : axis == 'y' ? size.y : size.z;
    // A zero bevel would put corners on top of each other, so the plain box takes over.
    if (bevel <= 0) return Box(g, centre, size, colour);
    Prism(g, BevelledRectangle(across, bevel), axis, centre, length, colour);
}

void Cylinder(MeshGeometry& g, Vec3 centre, char axis, float radius, float length, int sides, Vec4 colour) {
    sides = std::max(sides, 3);
    std::vector<Vec2> ring;
    // Starting half a step round makes four sides lie square to the axes. The radius reaches the
    // corners, not the flats: radius 1 with four sides is about 1.41 wide.
    const float start = float(M_PI) / float(sides);
    for (int i = 0; i < sides; ++i) {
        const float t = start + 2 * float(M_PI) * float(i) / float(sides);
        ring.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    Prism(g, ring, axis, centre, length, colour);
}

void Wedge(MeshGeometry& g, Vec3 centre, Vec3 size, float frontHeight, Vec4 colour) {
    const float z = size.z / 2, y = size.y / 2;
    const float front = std::clamp(frontHeight, 0.0f, size.y);
    std::vector<Vec2> side{{-y, -z}, {-y, z}, {-y + front, z}, {y, -z}};  // (y, z), counter-clockwise about x
    // At front height 0 the third point falls on the second; dropping it leaves a triangle and
    // avoids a side of no area.
    if (front <= 0) side.erase(side.begin() + 2);
    Prism(g, side, 'x', centre, size.x, colour);
}

void Blob(MeshGeometry& g, Vec3 centre, float radius, Vec4 colour) {
    // The golden ratio: with it the twelve points below are the corners of a regular icosahedron,
    // which are then pushed out to the radius.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::array<Vec3, 12> v{Vec3{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t},    {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : v) p = centre + glm::normalize(p) * radius;
    static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (const auto& f : kFaces) {
        std::vector<Vec3> tri{v[size_t(f[0])], v[size_t(f[1])], v[size_t(f[2])]};
        // the table turns one way; face each facet away from the middle whatever it says
        if (glm::dot(glm::cross(tri[1] - tri[0], tri[2] - tri[0]), tri[0] + tri[1] + tri[2] - 3.0f * centre) <
            0)
            std::swap(tri[1], tri[2]);
        Facet(g, tri, colour);
    }
}

}  // namespace game::lowpoly
