/*
 * Builds low-poly solids and checks their meshes by geometry rather than by comparing stored
 * vertices. Each table entry supplies a build function, the bounds it should fill and a vertex
 * budget; one parameterised test then checks closure, size, colour, flat normals and winding for
 * all of them. A separate test checks that shapes can share one mesh. The outward check relies on
 * convexity, so a concave solid can't simply be added to the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "game/common/LowPoly.h"

namespace game::lowpoly {
namespace {

using engine::MeshGeometry;
using engine::Vec3;
using engine::Vec4;

const Vec4 kRed = Paint({0.8f, 0.1f, 0.1f});

using Point = std::tuple<long, long, long>;
// Rounds a position to steps of 0.0001, so 0.5 becomes 5000. Facets keep their own vertices for
// flat shading, so corners have to be matched by place, not by index, and small float differences
// must not separate them.
Point Key(Vec3 p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Closed: every edge of a triangle is walked back once by a neighbour, so no hole and no fin.
bool Closed(const MeshGeometry& g) {
    std::map<std::pair<Point, Point>, int> edges;
    for (size_t i = 0; i < g.indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const Point a = Key(g.vertices[g.indices[i + k]].position);
            const Point b = Key(g.vertices[g.indices[i + (k + 1) % 3]].position);
            // Edges are counted with their direction. Two neighbours with the same winding walk a
            // shared edge in opposite directions, so a flipped triangle shows up just as a missing
            // one does.
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) return false;
    }
    return true;
}

struct Solid {
    const char* name;
    std::function<void(MeshGeometry&)> build;
    Vec3 min, max;        // the bounds its figures give
    size_t mostVertices;  // a low-poly budget
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the raw bytes of the struct.
void PrintTo(const Solid& s, std::ostream* os) {
    *os << s.name;
}

class Solids : public testing::TestWithParam<Solid> {};

TEST_P(Solids, AreClosedFlatFacetedFacingOutwardsAndAsLargeAsAsked) {
    const Solid& s = GetParam();
    MeshGeometry g;
    s.build(g);
    ASSERT_FALSE(g.indices.empty());
    ASSERT_EQ(g.indices.size() % 3, 0u);
    EXPECT_LE(g.vertices.size(), s.mostVertices);
    EXPECT_TRUE(Closed(g)) << s.name;

    // The bounds start inverted, so the first vertex replaces both. The sum becomes the mean of
    // the vertices, which lies inside a convex solid and serves as the reference point for the
    // outward check.
    Vec3 lo(1e9f), hi(-1e9f), middle(0);
    for (const auto& v : g.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        middle += v.position;
        EXPECT_EQ(v.color, kRed);
    }
    middle /= float(g.vertices.size());
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(lo[c], s.min[c], 1e-4) << s.name << " axis " << c;
        EXPECT_NEAR(hi[c], s.max[c], 1e-4) << s.name << " axis " << c;
    }
    for (size_t i = 0; i < g.indices.size(); i += 3) {
        const auto &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]],
                   &c = g.vertices[g.indices[i + 2]];
        // The cross product follows the winding, and its length is twice the triangle's area. The
        // length check must come first, since a triangle without area has no direction to
        // normalise.
        const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(turn), 1e-6f) << s.name << ": a degenerate triangle";
        // flat: the three corners share the facet's own normal, which the winding agrees with
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.normal, c.normal);
        EXPECT_GT(glm::dot(glm::normalize(turn), a.normal), 0.999f) << s.name;
        // these solids are convex: every facet faces away from the middle
        EXPECT_GT(glm::dot(a.normal, (a.position + b.position + c.position) / 3.0f - middle), 0) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Solids,
                         testing::Values(Solid{"box",
                                               [](MeshGeometry& g) {
                                                   // Centre and size: x runs from 1 - 2/2 = 0 to 1 +
                                                   // 2/2 = 2. With flat normals no corner is shared
                                                   // between faces, so six faces of four vertices use
                                                   // up the budget of 24.
                                                   Box(g, {1, 2, 3}, {2, 1, 4}, kRed);
                                               },
                                               {0, 1.5f, 1},
                                               {2, 2.5f, 5},
                                               24},
                                         Solid{"bevelled box along x",
                                               [](MeshGeometry& g) {
                                                   BevelledBox(g, {0, 1, 0}, {3, 2, 1}, 0.2f, 'x', kRed);
                                               },
                                               {-1.5f, 0, -0.5f},
                                               {1.5f, 2, 0.5f},
                                               48},
                                         Solid{"bevelled box along y",
                                               [](MeshGeometry& g) {
                                                   // A bevel of 0.9 is more than half of the 1-unit
                                                   // width, so cuts that deep from both sides would
                                                   // cross. The result must still be closed, convex and
                                                   // of full size.
                                                   BevelledBox(g, {0, 0, 0}, {1, 3, 2}, 0.9f, 'y', kRed);
                                               },
                                               {-0.5f, -1.5f, -1},
                                               {0.5f, 1.5f, 1},
                                               48},
                                         Solid{"cylinder of 10 sides along x",
                                               [](MeshGeometry& g) {
                                                   // The bounds show that corners lie on the z axis,
                                                   // where the full radius of 0.5 is reached. Corners
                                                   // are 36 degrees apart, so the nearest ones to the y
                                                   // axis are half a step, 18 degrees, away and reach
                                                   // only 0.5 * cos(18°), about 0.476.
                                                   Cylinder(g, {0, 0.5f, 0}, 'x', 0.5f, 0.4f, 10, kRed);
                                               },
                                               {-0.2f, 0.5f - 0.5f * std::cos(float(M_PI) / 10), -0.5f},
                                               {0.2f, 0.5f + 0.5f * std::cos(float(M_PI) / 10), 0.5f},
                                               60},
                                         Solid{"cylinder of 6 sides along y",
                                               [](MeshGeometry& g) {
                                                   // Around y the corners lie on the x axis, so x
                                                   // reaches the radius of 1. Along z the nearest
                                                   // corner is 30 degrees off and reaches cos(30°),
                                                   // about 0.866.
                                                   Cylinder(g, {0, 0, 0}, 'y', 1, 2, 6, kRed);
                                               },
                                               {-1, -1, -std::sqrt(3.0f) / 2},
                                               {1, 1, std::sqrt(3.0f) / 2},
                                               36},
                                         Solid{"wedge",
                                               [](MeshGeometry& g) {
                                                   Wedge(g, {0, 0.5f, 0}, {2, 1, 3}, 0.4f, kRed);
                                               },
                                               {-1, 0, -1.5f},
                                               {1, 1, 1.5f},
                                               24},
                                         Solid{"wedge to an edge",
                                               [](MeshGeometry& g) {
                                                   // With a top of 0 the upper face shrinks to a line.
                                                   // Its triangles must be left out, because the
                                                   // degenerate-triangle check rejects them, and the
                                                   // budget drops from 24 to 18.
                                                   Wedge(g, {0, 0, 0}, {1, 1, 1}, 0, kRed);
                                               },
                                               {-0.5f, -0.5f, -0.5f},
                                               {0.5f, 0.5f, 0.5f},
                                               18},
                                         Solid{
                                             "prism wound clockwise",
                                             [](MeshGeometry& g) {
                                                 // The outline runs (0,0), (0,1), (1,0), which is
                                                 // clockwise, so the prism has to correct the winding
                                                 // for its facets to face outwards. The depth of 2 is
                                                 // centred on the origin, hence z from -1 to 1.
                                                 Prism(g, {{0, 0}, {0, 1}, {1, 0}}, 'z', {0, 0, 0}, 2, kRed);
                                             },
                                             {0, 0, -1},
                                             {1, 1, 1},
                                             18},
                                         Solid{"blob",
                                               [](MeshGeometry& g) {
                                                   // The blob stays inside its radius along the axes:
                                                   // 0.5 * 0.8507 is about 0.425, so y runs from about
                                                   // 0.575 to 1.425.
                                                   Blob(g, {0, 1, 0}, 0.5f, kRed);
                                               },
                                               {-0.5f * 0.8507f, 1 - 0.5f * 0.8507f, -0.5f * 0.8507f},
                                               {0.5f * 0.8507f, 1 + 0.5f * 0.8507f, 0.5f * 0.8507f},
                                               60}),
                         [](const testing::TestParamInfo<Solid>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "wedge to an edge" becomes "wedge_to_an_edge".
                             // Names must also stay distinct after this replacement.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(LowPoly, ShapesAppendToTheGeometryTheyAreGiven) {
    MeshGeometry g;
    Box(g, {0, 0, 0}, {1, 1, 1}, kRed);
    // Placed 3 units away, so the two boxes share no corner and the closure check sees two
    // separate solids. Each adds 24 vertices and 36 indices.
    Box(g, {3, 0, 0}, {1, 1, 1}, kRed);
    EXPECT_EQ(g.vertices.size(), 48u);
    EXPECT_EQ(g.indices.size(), 72u);
    EXPECT_TRUE(Closed(g));
    for (uint32_t i : g.indices) EXPECT_LT(i, g.vertices.size());
}

}  // namespace
}  // namespace game::lowpoly
