/*
 * Builds the generated place models and checks their geometry. Shapes() lists builders with the
 * bounds and vertex budget each must keep, and the parameterised test makes each model and walks
 * its triangles. Two further tests cover the sharing of equal models and the destinations, whose
 * parts go through the same Closed() check. One palette from Colours() serves them all, so a
 * difference between two models comes from their other parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "game/scenes/PlaceLook.h"
#include "game/scenes/PlaceModels.h"

namespace {

using engine::Vec3;
using game::models::Bounds;
using game::models::Model;
namespace models = game::models;

// Built on the first call and then handed out by reference, so each builder call sees identical
// colours.
const models::Palette& Colours() {
    static const models::Palette p = game::PaletteFor(models::Destination::Farm, game::TimeOfDay::Noon);
    return p;
}

// One row of the table. `make` is a function, so the model is built inside its own test and not
// while the table is put together.
struct Shape {
    const char* name;
    std::function<Model()> make;
    Vec3 lo, hi;  // the bounds it promises, give or take `slack`
    size_t mostVertices;
    // Allowed on each axis at both corners, so a model that is too small fails just as one that is
    // too large.
    float slack = 0.15f;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// Rounds to thousandths, so corners computed separately for neighbouring facets still compare
// equal: 1.2341 and 1.2339 both give 1234. Positions are compared and not indices, because facets
// with different normals cannot share a vertex.
std::tuple<int, int, int> Key(Vec3 p) {
    return {int(std::lround(p.x * 1000)), int(std::lround(p.y * 1000)), int(std::lround(p.z * 1000))};
}

// Every edge of the model is met by the same edge the other way round: a closed skin.
bool Closed(const engine::MeshGeometry& g) {
    // A signed count for each directed edge; in a closed skin they all come back to zero.
    std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const auto a = Key(g.vertices[g.indices[i + k]].position);
            const auto b = Key(g.vertices[g.indices[i + (k + 1) % 3]].position);
            // A triangle running A to B leaves (A,B) at 1 and (B,A) at -1, and its neighbour
            // running B to A brings both back to 0. An open border stays at 1 and -1, and two
            // neighbours wound the same way reach 2 and -2.
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [edge, count] : edges)
        if (count != 0) return false;
    // A mesh without triangles gets here too and counts as closed, so a caller has to rule out
    // empty geometry itself.
    return true;
}

// Holds no state of its own. Its instances are registered under the prefix Place/, which keeps
// them apart from the plain test in the suite Models below.
class Models : public ::testing::TestWithParam<Shape> {};

TEST_P(Models, AreClosedOutwardFlatAndWithinTheirBounds) {
    const Shape& s = GetParam();
    const Model m = s.make();
    ASSERT_TRUE(m);
    const engine::MeshGeometry& g = *m;
    ASSERT_FALSE(g.indices.empty());
    // The loop below reads three indices at a time with no bounds check of its own, so this has to
    // stop the test.
    ASSERT_EQ(g.indices.size() % 3, 0u);
    EXPECT_LE(g.vertices.size(), s.mostVertices);
    EXPECT_TRUE(Closed(g)) << "open";
    float volume = 0;
    for (size_t i = 0; i < g.indices.size(); i += 3) {
        const auto &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]],
                   &c = g.vertices[g.indices[i + 2]];
        // The cross product follows the winding and is twice the triangle's area long; the length
        // check after it keeps normalize() from dividing by zero.
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(n), 1e-6f) << "a degenerate triangle at " << i;
        // one normal per facet, along its winding
        for (const auto* v : {&a, &b, &c}) {
            // 0.999 allows about 2.5 degrees between the stored normal and the facet's own.
            EXPECT_GT(glm::dot(glm::normalize(n), v->normal), 0.999f) << "facet " << i / 3;
            EXPECT_EQ(v->color.a, 1) << "not painted";
        }
        // Sums the signed volumes of tetrahedra from the origin to each facet. Over a closed skin
        // that is the enclosed volume wherever the origin lies, positive when facets wind
        // outwards: a unit cube gives 1, or -1 when turned inside out.
        volume += glm::dot(a.position, glm::cross(b.position, c.position)) / 6;
    }
    EXPECT_GT(volume, 0) << "inside out";
    const Bounds b = models::BoundsOf(g);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.lo[i], s.lo[i], s.slack) << "axis " << i;
        EXPECT_NEAR(b.hi[i], s.hi[i], s.slack) << "axis " << i;
    }
}

// Models of the same parameters are one geometry, so copies can be drawn together.
TEST(Models, OfTheSameParametersAreShared) {
    const auto& p = Colours();
    EXPECT_EQ(models::House({10, 12, 8, 1}, p), models::House({10, 12, 8, 1}, p));
    // Only the third value differs, so a lookup that ignored it would hand back the wrong house
    // here.
    EXPECT_NE(models::House({10, 12, 8, 1}, p), models::House({10, 12, 10, 1}, p));
    EXPECT_EQ(models::Crown(models::TreeKind::Conifer, 2, p), models::Crown(models::TreeKind::Conifer, 2, p));
}

const models::Palette& P() {
    return Colours();
}

std::vector<Shape> Shapes() {
    using models::TreeKind;
    // The first row shows how bounds follow from parameters: 10 by 12 by 8 gives x to 5 + 0.3, z
    // to 6 + 0.3 and a top at 8.
    std::vector<Shape> out = {
        {"House",
         [] {
             return models::House({10, 12, 8, 0}, P());
         },
         {-5.3f, 0, -6.3f},
         {5.3f, 8, 6.3f},
         1000},
        {"TallHouse",
         [] {
             return models::House({8, 10, 14, 1}, P());
         },
         {-4.3f, 0, -5.3f},
         {4.3f, 14, 5.3f},
         1500},
        {"Shop", [] { return models::Shop(10, 12, P()); }, {-5.2f, 0, -6.2f}, {7.0f, 4.8f, 6.2f}, 200},
        {"Church", [] { return models::Church(P()); }, {-4.3f, 0, -11.4f}, {4.3f, 19, 7.3f}, 300},
        {"WaterTower",
         [] { return models::WaterTower(P()); },
         {-3.4f, 0, -3.4f},
         {3.4f, 17, 3.4f},
         500,
         0.4f},
        {"Lamp", [] { return models::LampPost(P()); }, {-1.4f, 0, -0.18f}, {0.14f, 6.06f, 0.18f}, 200},
        {"Pier", [] { return models::Pier(9, P()); }, {-1.5f, 0, -1.5f}, {1.5f, 9, 1.5f}, 200, 0.2f},
        {"Rail", [] { return models::Rail(12, P()); }, {-0.15f, -0.6f, -6}, {0.15f, 0.6f, 6}, 300},
        {"Booth", [] { return models::Booth(P()); }, {-1.5f, -1.5f, -2}, {1.5f, 1.5f, 2}, 200},
        {"Canopy", [] { return models::Canopy(P()); }, {-3.1f, -0.2f, -5.1f}, {3.1f, 0.2f, 5.1f}, 100},
        {"Pump", [] { return models::Pump(P()); }, {-0.6f, -1, -0.5f}, {0.6f, 1, 0.5f}, 200},
        {"Sign", [] { return models::Sign(P()); }, {-3, -1, -0.18f}, {3, 1, 0.18f}, 100},
        {"Rock",
         [] { return models::Rock(1, 3, P()); },
         {-1.8f, -0.45f, -1.5f},
         {1.8f, 2.25f, 1.5f},
         100,
         0.5f},
    };
    for (TreeKind kind : {TreeKind::Conifer, TreeKind::Broadleaf})
        for (int v = 0; v < models::kTreeVariants; ++v) {
            const float h = models::TrunkHeight(kind, v);
            const bool conifer = kind == TreeKind::Conifer;
            // The lambda copies `kind` and `v`, since it runs long after the loop has ended.
            out.push_back({conifer ? "ConiferTrunk" : "BroadleafTrunk",
                           [=] { return models::Trunk(kind, v, P()); },
                           {-0.3f, 0, -0.3f},
                           {0.3f, h, 0.3f},
                           100,
                           0.05f});
            // crowns: about the trunk's axis, their foot at its top
            const float r = conifer ? 2.0f + 0.3f * float(v) : 1.8f + 0.35f * float(v);
            // For conifer variant 2, r is 2.6 and the top 3.4 + 0.8 + 1.87 = 6.07. The slack is
            // wide, so this catches misplaced crowns and not small changes of outline.
            out.push_back({conifer ? "ConiferCrown" : "BroadleafCrown",
                           [=] { return models::Crown(kind, v, P()); },
                           {-r, 0, -r},
                           {r, conifer ? 3.4f + 0.4f * float(v) + 0.55f * 3.4f : 1.65f * r, r},
                           400,
                           conifer ? 3.5f : 1.2f * r});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Place, Models, ::testing::ValuesIn(Shapes()), [](const auto& info) {
    // Tree variants repeat the same name, so the index keeps test names unique, as GoogleTest
    // requires.
    return std::string(info.param.name) + "_" + std::to_string(info.index);
});

// Every destination stands beyond its clearance left of the road, each of its parts a closed model.
TEST(Destinations, StandClearOfTheRoadAndAreClosed) {
    for (const auto& [name, d] : models::DestinationNames()) {
        const auto parts = models::DestinationParts(d, 26, P());
        EXPECT_GE(parts.size(), 3u) << name;
        for (const models::Part& part : parts) {
            ASSERT_TRUE(part.model) << name << " " << part.name;
            EXPECT_TRUE(Closed(*part.model)) << name << " " << part.name;
            // Left of the road is negative x, so a part's right-hand edge must stay at or below
            // -25.5: one reaching 4 to the right of its origin has to stand at -29.5 or further
            // out.
            EXPECT_LE(part.at.x + models::BoundsOf(*part.model).hi.x, -26 + 0.5f) << name << " " << part.name;
            EXPECT_LE(part.model->vertices.size(), 6000u) << name << " " << part.name;
        }
        // The name table and NameOf() must agree in both directions.
        EXPECT_EQ(models::NameOf(d), name);
    }
}

}  // namespace
