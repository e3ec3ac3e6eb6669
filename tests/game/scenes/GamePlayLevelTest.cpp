#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Camera.h"
#include "engine/core/Lighting.h"
#include "engine/core/Material.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using engine::Vec3;
using scenes_test::GamePlay;
using scenes_test::Shipped;

namespace {

Vec3 Flat(Vec3 v) {
    v.y = 0;
    return glm::length(v) > 1e-6f ? glm::normalize(v) : v;
}

const game::LevelSpec& Spec(int level) {
    return Shipped().levels[size_t(level - 1)];
}

// Puts the driven truck at rest on the level, facing `heading`.
void Place(GamePlay& p, Vec3 at, Vec3 heading) {
    p.truck()->transform().setPosition(at);
    p.truck()->transform().setRotation(glm::quatLookAtLH(Flat(heading), engine::kUp));
    p.controller()->body()->setVelocity({0, 0, 0});
    p.controller()->body()->setAngularVelocity({0, 0, 0});
}

struct Obstacle {
    const char* kind;
    int level;
    const char* object;      // the solid piece, found by name
    const char* part;        // or its child of that name
    float along;             // where the truck starts: metres up (-) or down the road from the obstacle
    float across;            // and metres right of the road's centre
    bool closeGate = false;  // the gate's volume off, so its barrier stays down
};

void PrintTo(const Obstacle& o, std::ostream* os) {
    *os << o.kind << " on level " << o.level;
}

class Obstacles : public ::testing::TestWithParam<Obstacle> {};

// A truck driven at full throttle into what stands beside the road, or across it, is stopped short
// of it within moments of the impact.
TEST_P(Obstacles, StopATruckDrivenIntoThem) {
    const Obstacle& o = GetParam();
    const game::LevelSpec& spec = Spec(o.level);
    GamePlay p(o.level);
    p.Start();
    GameObject* target = p.Find(o.object);
    ASSERT_TRUE(target) << o.object;
    if (o.part) target = target->Find(o.part);
    ASSERT_TRUE(target && target->GetComponent<engine::BoxCollider>());
    if (o.closeGate) target->parent()->parent()->GetComponent<engine::BoxCollider>()->setEnabled(false);

    const glm::mat4 m = target->transform().localToWorld();
    const auto* box = target->GetComponent<engine::BoxCollider>();
    const Vec3 size = box->size, centre = Vec3(m * glm::vec4(Vec3(box->center), 1));
    const float s = spec.road.Project(centre);
    // on the road: at rest, a truck does not climb the kerb back from the verge
    const Vec3 start =
        spec.road.PointAt(s + o.along) + game::RightOf(spec.road.DirectionAt(s + o.along)) * o.across;
    const Vec3 approach = Flat(centre - start);
    const float run = glm::length(Vec3(centre - start) * Vec3(1, 0, 1));
    ASSERT_GT(run, 15);
    ASSERT_LT(run, 30);

    // the face the truck meets: the obstacle's level axis nearest the approach, towards the start
    Vec3 face = Flat(Vec3(m[0]));
    if (std::fabs(glm::dot(Flat(Vec3(m[2])), approach)) > std::fabs(glm::dot(face, approach)))
        face = Flat(Vec3(m[2]));
    if (glm::dot(face, approach) > 0) face = -face;
    float depth = 0;  // the obstacle's half thickness across that face
    for (int i = 0; i < 3; ++i) depth += std::fabs(glm::dot(face, Vec3(m[i]))) * size[i] / 2;

    Place(p, start + Vec3{0, 0.3f, 0}, approach);
    p.controller()->controls.throttle = 1;
    engine::Rigidbody* body = p.controller()->body();
    float top = 0;
    ASSERT_TRUE(p.t.RunUntil(
        [&] {
            const float v = glm::length(body->velocity());
            top = std::max(top, v);
            return top > 4 && v < top / 2;
        },
        10))
        << "the truck met nothing (top speed " << top << " m/s)";
    p.t.Advance(1.5);  // well before anything would free a stuck truck

    const Vec3 at = p.truck()->transform().position();
    EXPECT_LT(std::fabs(glm::dot(body->velocity(), face)), 1) << "still moving into it";
    EXPECT_GT(glm::dot(at - centre, face), depth) << "the truck's centre is through its face";
    EXPECT_FALSE(p.gm->isLevelFailed);
}

INSTANTIATE_TEST_SUITE_P(Levels, Obstacles,
                         ::testing::Values(Obstacle{"house", 5, "House 5-1 3L", nullptr, 0, 0},
                                           Obstacle{"tree", 1, "Tree 1-2 0L", "Trunk", -20, 0},
                                           Obstacle{"sign post", 1, "SignPost 1-1", nullptr, -20, 0},
                                           Obstacle{"toll booth", 5, "TollBooth 5-1", nullptr, 20, 0},
                                           Obstacle{"barrier down", 5, "BarrierArm 5-1", nullptr, -22, 0,
                                                    true}),
                         [](const auto& info) {
                             std::string n = info.param.kind;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

class Bridges : public ::testing::TestWithParam<int> {};

// Steered off the middle of a bridge at speed, the truck falls into the river where the level makes
// the river its hazard, and is held on the bridge by the rails everywhere else.
TEST_P(Bridges, HoldTheTruckUnlessTheRiverIsTheHazard) {
    const int level = GetParam();
    const game::LevelSpec& spec = Spec(level);
    ASSERT_FALSE(spec.water.empty());
    const game::WaterSpan bridge = spec.water[0];
    GamePlay p(level);
    p.Start();
    const float from = bridge.from - 40;
    Place(p, spec.road.PointAt(from) + Vec3{0, 0.3f, 0}, spec.road.DirectionAt(from));
    p.controller()->controls.throttle = 1;
    ASSERT_TRUE(p.t.RunUntil(
        [&] { return spec.road.Project(p.truck()->transform().position()) > (bridge.from + bridge.to) / 2; },
        20));
    p.controller()->controls.steer = 1;
    if (spec.waterHazard) {
        ASSERT_TRUE(p.t.RunUntil([&] { return p.gm->isLevelFailed; }, 10));
        EXPECT_TRUE(p.t.Logged("Water"));
        EXPECT_EQ(p.gm->levelFailedText->text, "TRY AGAIN! ");
        return;
    }
    float furthest = 0;
    p.t.RunUntil(
        [&] {
            const Vec3 at = p.truck()->transform().position();
            const float s = spec.road.Project(at);
            if (s > bridge.from && s < bridge.to) furthest = std::max(furthest, spec.road.DistanceTo(at));
            return p.gm->isLevelFailed;
        },
        3);
    EXPECT_FALSE(p.gm->isLevelFailed) << "fell into the river";
    EXPECT_GT(furthest, spec.roadWidth / 2 - 2) << "never reached the rail";
    // a truck turned that hard leans over the rail, but stays on the bridge
    EXPECT_LT(furthest, spec.roadWidth / 2 + 1) << "went over the rail";
}

std::vector<int> BridgeLevels() {
    std::vector<int> out;
    for (size_t i = 0; i < Shipped().levels.size(); ++i)
        if (!Shipped().levels[i].water.empty()) out.push_back(int(i + 1));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Bridges, ::testing::ValuesIn(BridgeLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

struct OffRoad {
    int level;
    float at;      // metres along the road
    float across;  // metres right of it (negative: left)
};

void PrintTo(const OffRoad& o, std::ostream* os) {
    *os << "level " << o.level << ", " << o.across << " m from the road";
}

class FarFromTheRoad : public ::testing::TestWithParam<OffRoad> {};

// The height of the ground drawn under a point of the plan, read off the level's terrain tiles and
// failing that its plain; NaN where neither lies.
float SeenGround(GamePlay& p, int level, Vec3 at) {
    GameObject* terrain = p.Find("Terrain " + std::to_string(level));
    if (!terrain) return NAN;
    for (const auto& tile : terrain->children()) {
        if (!tile->GetComponent<engine::MeshCollider>()) return NAN;
        const auto& g = *tile->GetComponent<engine::MeshRenderer>()->mesh.geometry;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            const Vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                       c = g.vertices[g.indices[i + 2]].position;
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float u = ((b.z - c.z) * (at.x - c.x) + (c.x - b.x) * (at.z - c.z)) / d;
            const float v = ((c.z - a.z) * (at.x - c.x) + (a.x - c.x) * (at.z - c.z)) / d;
            if (u >= 0 && v >= 0 && u + v <= 1) return u * a.y + v * b.y + (1 - u - v) * c.y;
        }
    }
    return p.Find("Ground " + std::to_string(level))->transform().position().y;
}

// Wherever a truck leaves the road for, the level's ground holds it up, at the height it is drawn.
TEST_P(FarFromTheRoad, TheGroundHoldsTheTruck) {
    const OffRoad& o = GetParam();
    const game::LevelSpec& spec = Spec(o.level);
    GamePlay p(o.level);
    p.Start();
    float lowest = 1e9f;
    for (const Vec3& q : spec.road.points()) lowest = std::min(lowest, q.y);
    const Vec3 dir = spec.road.DirectionAt(o.at);
    Vec3 start = spec.road.PointAt(o.at) + game::RightOf(dir) * o.across;
    const float ground = SeenGround(p, o.level, start);
    ASSERT_FALSE(std::isnan(ground)) << "no terrain";
    start.y = ground + 1;
    Place(p, start, dir);
    p.t.Advance(5);
    const Vec3 at = p.truck()->transform().position();
    EXPECT_GT(at.y, lowest - 5) << "fell through the ground";
    EXPECT_NEAR(at.y, ground, 0.8f) << "not resting on the ground drawn there";
    EXPECT_LT(glm::length(p.controller()->body()->velocity()), 0.5f) << "not at rest";
    EXPECT_EQ(p.controller()->wheelsOnGround(), 6);
    EXPECT_FALSE(p.gm->isLevelFailed);
}

INSTANTIATE_TEST_SUITE_P(Levels, FarFromTheRoad,
                         ::testing::Values(OffRoad{1, 300, 300}, OffRoad{1, 700, -1000}, OffRoad{9, 10, 1000},
                                           OffRoad{9, 600, -300}, OffRoad{3, 500, 300},
                                           OffRoad{15, 900, -300}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(int(std::fabs(info.param.across))) +
                                    (info.param.across < 0 ? "mLeft" : "mRight");
                         });

// What a level draws without a collider is only what no truck can drive into.
TEST(LevelScenery, EveryPieceIsSolidButTheDecorations) {
    const std::set<std::string> seeThrough{
        "Road",        "Grass",         "FinishBanner",  "Canopy",     "Roof",      "Crown",   "River",
        "LakeSurface", "AttendantBody", "AttendantHose", "WavingBody", "WavingArm", "TollRoof"};
    for (int level = 1; level <= game::kLevelCount; ++level) {
        GamePlay p(level);
        size_t solid = 0;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (o.GetComponent<engine::MeshRenderer>()) {
                const std::string kind = o.name().substr(0, o.name().find(' '));
                if (o.GetComponent<engine::BoxCollider>() || o.GetComponent<engine::MeshCollider>())
                    ++solid;
                else
                    EXPECT_TRUE(seeThrough.count(kind)) << o.name() << " on level " << level << " is a ghost";
            }
            for (const auto& child : o.children()) walk(*child);
        };
        walk(*p.gm->levels[size_t(level - 1)].level);
        EXPECT_GE(solid, 5u) << "level " << level;
    }
}

// The trucks collide by their chassis alone: nothing of their look or cargo is solid.
TEST(LevelScenery, TheTrucksLookHoldsNoCollider) {
    GamePlay p(1);
    for (const auto& truck : p.gm->trucks) {
        ASSERT_TRUE(truck->GetComponent<engine::BoxCollider>());
        for (const auto& child : truck->children())
            EXPECT_FALSE(child->GetComponentInChildren<engine::BoxCollider>(true)) << child->name();
    }
}

// The ground the level lays reaches past the farthest view from anywhere on its road, and the
// cameras leave the renderer's plain out so the ground that holds the truck is the one shown.
TEST(LevelScenery, TheGroundReachesPastTheFarthestView) {
    for (int level : {1, 9, 15}) {
        GamePlay p(level);
        const std::string n = std::to_string(level);
        GameObject* ground = p.Find("Ground " + n);
        ASSERT_TRUE(ground && ground->GetComponent<engine::MeshRenderer>());
        const Vec3 mid = ground->transform().position(), size = ground->transform().localScale;
        for (const std::string& name : {std::string("TruckCamera"), "CutSceneCamera " + n}) {
            GameObject* camera = p.Find(name);
            ASSERT_TRUE(camera) << name;
            const engine::Camera* view = camera->GetComponent<engine::Camera>();
            EXPECT_FALSE(view->groundPlain) << name;
            for (const Vec3& q : Spec(level).road.points()) {
                EXPECT_GT(size.x / 2 - std::fabs(q.x - mid.x), view->farClipPlane) << name;
                EXPECT_GT(size.z / 2 - std::fabs(q.z - mid.z), view->farClipPlane) << name;
            }
        }
    }
}

// Each level's finish is the place its cargo goes to, standing solid beside the road's end clear of
// the road and its verge.
TEST(LevelScenery, EachFinishHasItsDestination) {
    for (int level = 1; level <= game::kLevelCount; ++level) {
        const game::LevelSpec& spec = Spec(level);
        GamePlay p(level);
        GameObject* place = p.Find("Destination " + std::to_string(level));
        ASSERT_TRUE(place) << level;
        EXPECT_EQ(place->tag, game::models::NameOf(spec.destination));
        size_t solid = 0;
        for (const auto& part : place->children()) {
            if (!part->GetComponent<engine::BoxCollider>()) continue;
            ++solid;
            const Vec3 at = part->transform().position();
            EXPECT_GT(spec.road.DistanceTo(at), spec.roadWidth / 2 + 15)
                << part->name() << " on level " << level;
        }
        EXPECT_GE(solid, 3u) << level;
    }
}

// Every level has its hour and weather in the sky, and its lamps lit from dusk on.
TEST(LevelScenery, EachLevelHasItsSkyAndItsLamps) {
    std::set<std::string> skies;
    for (int level = 1; level <= game::kLevelCount; ++level) {
        const game::LevelSpec& spec = Spec(level);
        GamePlay p(level);
        GameObject* root = p.gm->levels[size_t(level - 1)].level.get();
        root->SetActive(true);
        const auto* env = engine::Environment::Active(p.t.world());
        ASSERT_TRUE(env) << level;
        const bool dark = spec.timeOfDay == game::TimeOfDay::Night || spec.timeOfDay == game::TimeOfDay::Dusk;
        EXPECT_EQ(env->lampsOn, dark) << level;
        EXPECT_EQ(env->stars > 0.5f,
                  spec.timeOfDay == game::TimeOfDay::Night && spec.weather == game::Weather::Clear)
            << level;
        EXPECT_EQ(env->rain > 0, spec.weather == game::Weather::Rain) << level;
        skies.insert(std::to_string(env->horizonColor.r) + std::to_string(env->fogDensity) +
                     std::to_string(env->rain));
        size_t lights = 0;
        std::function<void(GameObject&)> count = [&](GameObject& o) {
            lights += o.GetComponents<engine::Light>().size();
            for (const auto& child : o.children()) count(*child);
        };
        count(*root);
        bool town = false;
        for (const game::PropSpec& prop : spec.props) town = town || prop.kind == game::PropSpec::Kind::Town;
        if (!dark) {
            EXPECT_EQ(lights, 0u) << level;
        }
        if (dark && town) {
            EXPECT_GE(lights, 4u) << level;
        }
    }
    EXPECT_GE(skies.size(), 8u) << "the levels' skies look alike";
    EXPECT_EQ(Spec(8).timeOfDay, game::TimeOfDay::Night) << "the night shift";
}

}  // namespace
