// The trucks' look: built to their figures, told apart, and alive on the road.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Lighting.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/TruckLife.h"
#include "game/scenes/TruckModels.h"
#include "game/scenes/WorldKit.h"
#include "tests/game/scenes/GamePlayFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::TruckLife;
using scenes_test::GamePlay;
using scenes_test::Shipped;

// Builds the looks of the shipped trucks in a bare test world and measures their meshes against
// the figures of their specs, then drives a truck in level 1 and reads what its wheels, lights and
// puffs do. Bounds and Of turn a mesh into a box for the first test; the others start from Driven,
// which holds one set of controls for 2.5 seconds. A case that needs other controls makes a new
// Driven, so no speed, smoke or steering carries over. The box starts inside out, so the first
// vertex sets both of its ends.
struct Bounds {
    Vec3 lo{1e9f}, hi{-1e9f};
};
// The box is in the mesh's own coordinates, as the object's transform is not applied. Without a
// renderer or geometry the inside-out start box comes back, lo at 1e9 and hi at -1e9.
Bounds Of(const GameObject& o) {
    Bounds b;
    const auto* r = o.GetComponent<engine::MeshRenderer>();
    if (!r || !r->mesh.geometry) return b;
    for (const auto& v : r->mesh.geometry->vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    return b;
}

// Each shipped truck is drawn within its collider's length and about its width (the mirrors and
// wheels stand out a little), the cab up to its roof and the stacks a little above, and a
// long-nose's cab stands behind its bonnet.
TEST(TruckModels, EveryTruckIsBuiltToItsFiguresAndNoTwoLookAlike) {
    engine::testing::TestWorld t;
    std::set<std::vector<size_t>> looks;
    for (const game::TruckSpec& spec : Shipped().trucks) {
        GameObject* truck = t.Create(spec.name);
        game::kit::BuildTruckLook(t.world(), truck, spec);
        ASSERT_GE(truck->childCount(), 3u);
        const Vec3 body = spec.bodySize;
        // Frame, body and cab heights stacked from the ground up give the roof that both height
        // checks below measure from.
        const float roof = game::kit::kTruckFrameHeight + body.y + game::kit::kTruckCabinHeight;
        std::vector<size_t> vertices;
        // The order of the children matters: 0 and 1 carry the meshes measured here, 2 is the
        // parent of the six wheels.
        for (size_t c = 0; c < 2; ++c) {
            const GameObject& part = *truck->GetChild(c);
            const Bounds b = Of(part);
            vertices.push_back(part.GetComponent<engine::MeshRenderer>()->mesh.geometry->vertices.size());
            EXPECT_LT(vertices.back(), 6000u) << spec.name << " " << part.name();
            EXPECT_GE(b.lo.z, -body.z / 2 - 1e-4f) << spec.name << " " << part.name();
            // The front may stand 6 cm beyond the body's length, while the back gets no more than
            // rounding room.
            EXPECT_LE(b.hi.z, body.z / 2 + 0.06f) << spec.name << " " << part.name();
            EXPECT_LE(b.hi.x, body.x / 2 + 0.4f) << spec.name << " " << part.name();
            EXPECT_GE(b.lo.x, -body.x / 2 - 0.4f) << spec.name << " " << part.name();
            EXPECT_GE(b.lo.y, 0.0f) << spec.name << " " << part.name();
            EXPECT_LE(b.hi.y, roof + (spec.stacks > 0 ? 0.7f : 0.1f)) << spec.name << " " << part.name();
        }
        // The loop only sets an upper limit, so this makes the second part really reach the roof,
        // to within a centimetre.
        EXPECT_GT(Of(*truck->GetChild(1)).hi.y, roof - 0.01f) << spec.name;
        EXPECT_EQ(truck->GetChild(2)->childCount(), 6u);
        const auto* life = truck->GetComponent<TruckLife>();
        ASSERT_TRUE(life);
        // A spec with no stacks still gets one exhaust: 0 stacks give 1, 2 stacks give 2.
        EXPECT_EQ(life->exhausts.size(), size_t(std::max(spec.stacks, 1)));
        EXPECT_EQ(life->headlights.size(), 2u);
        const game::kit::TruckBed bed = game::kit::BedOf(spec);
        EXPECT_GT(bed.length(), 3.5f) << spec.name;
        EXPECT_NEAR(bed.backZ, -body.z / 2, 1e-4f);
        // The pair of vertex counts stands for the truck's look. Two trucks with the same pair
        // fall into one entry of the set, which then ends up smaller than the list of trucks.
        looks.insert(vertices);
    }
    EXPECT_EQ(looks.size(), Shipped().trucks.size()) << "two trucks are built alike";
}

// The driven truck, a few seconds into level 1 with these controls held.
struct Driven {
    GamePlay p{1};
    TruckLife* life = nullptr;
    // The truck is looked up after Start, and the controls are set once and stay as they are for
    // the whole run. Steering, speed and smoke need the 2.5 seconds to build up to what the tests
    // look for.
    explicit Driven(float throttle, float steer = 0, float brake = 0, float handbrake = 0) {
        p.Start();
        life = p.truck()->GetComponent<TruckLife>();
        engine::TruckController* c = p.controller();
        c->controls = {throttle, steer, brake, handbrake};
        p.t.Advance(2.5);
    }
    float Yaw(size_t wheel) const {
        // Brings an angle given as 0 to 360 into the signed range of the steering angle: 350
        // becomes -10.
        const float yaw = life->wheels[wheel]->transform().localEulerAngles().y;
        return yaw > 180 ? yaw - 360 : yaw;
    }
    // Where the wheel points, sideways on the truck: to the right is positive.
    float Heading(size_t wheel) const {
        // Turning the forward vector and reading its x gives the side without going through Euler
        // angles, so it checks Yaw by a second way.
        return (life->wheels[wheel]->transform().localRotation * engine::kForward).x;
    }
};

TEST(TruckLife, TheFrontWheelsSteerWithTheWheelAngleAndEveryWheelRollsWithTheSpeed) {
    struct Case {
        const char* what;
        float throttle, steer, brake;
        int rolling;  // the sign of the wheels' turn over a frame
    };
    const Case cases[] = {
        {"held by the brakes", 0, -1, 1, 0},
        {"forwards, steering right", 1, 1, 0, 1},
        {"in reverse, steering left", -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        Driven d(c.throttle, c.steer, c.brake);
        ASSERT_TRUE(d.life) << c.what;
        engine::TruckController* t = d.p.controller();
        const float steer = t->steerAngle();
        // The sign checks need a real angle: with steering stuck at 0, "steer > 0" would be false
        // and agree with the cases that steer left.
        EXPECT_GT(std::fabs(steer), 3) << c.what;
        EXPECT_EQ(steer > 0, c.steer > 0) << c.what;
        for (size_t w = 0; w < 2; ++w) {
            EXPECT_NEAR(d.Yaw(w), steer, 0.01f) << c.what << ", wheel " << w;
            EXPECT_EQ(d.Heading(w) > 0, c.steer > 0) << c.what << ", wheel " << w;
        }
        // Wheels 2 to 5 are behind the steering pair and must stay straight while it turns.
        for (size_t w = 2; w < 6; ++w) EXPECT_NEAR(d.Yaw(w), 0, 0.01f) << c.what << ", wheel " << w;
        // The roll is read on both sides of exactly one frame, so the difference belongs to one
        // time step.
        const float before = d.life->rolled();
        d.p.t.Frame();
        // Distance over radius is the turn in radians. At 10 m/s, a step of 0.02 s and a radius of
        // 0.5 m that is 0.4 rad, or about 22.9 degrees.
        const float expected =
            glm::degrees(t->forwardSpeed() * float(d.p.t.frameStep()) / d.life->wheelRadius);
        float turned = d.life->rolled() - before;
        // The roll may wrap at a full turn: from 359 to 3 the difference is -356, which becomes 4.
        // This holds while a wheel turns less than half a turn in a frame.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        EXPECT_NEAR(turned, expected, 0.05f + std::fabs(expected) * 0.01f) << c.what;
        if (c.rolling == 0) {
            EXPECT_NEAR(turned, 0, 0.05f) << c.what;
        } else {
            // Multiplying by the expected sign lets one check serve both directions: -5 degrees in
            // reverse counts as 5.
            EXPECT_GT(turned * float(c.rolling), 1) << c.what;
        }
        // The steering is read from the wheel and the roll from the tyre inside it, so the x of
        // the tyre's rotation compares the roll alone.
        for (size_t w = 0; w < 6; ++w)
            EXPECT_NEAR(d.life->tyres[w]->transform().localRotation.x,
                        d.life->tyres[0]->transform().localRotation.x, 1e-5f)
                << c.what << ", tyre " << w;
    }
}

TEST(TruckLife, TheTailLightsGlowWhileBraking) {
    struct Case {
        const char* what;
        float throttle, brake, handbrake;
        bool lit;
    };
    const Case cases[] = {
        {"driving", 1, 0, 0, false},
        {"braking", 0, 1, 0, true},
        {"on the handbrake", 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        Driven d(c.throttle, 0, c.brake, c.handbrake);
        EXPECT_EQ(d.life->braking(), c.lit) << c.what;
        EXPECT_EQ(d.life->tailLights->material().color, c.lit ? d.life->brakeColour : d.life->tailColour)
            << c.what;
    }
}

TEST(TruckLife, TheStacksSmokeMoreTheHarderTheThrottle) {
    // Starts below zero so that the first run passes even with no smoke at all.
    int before = -1;
    for (float throttle : {0.0f, 0.5f, 1.0f}) {
        Driven d(throttle);
        const int smoke = d.life->puffsShowing(TruckLife::Puff::Smoke);
        EXPECT_GT(smoke, before) << "throttle " << throttle;
        EXPECT_LE(smoke, TruckLife::kPoolSize);
        before = smoke;
    }
    // After the loop this holds the count of the last run, the one at full throttle.
    EXPECT_GE(before, 8) << "a stream at full throttle";
}

TEST(TruckLife, TheHeadlightsFollowTheScenesLampsAndWaterSplashes) {
    Driven d(0.3f);
    for (const auto& light : d.life->headlights) EXPECT_FALSE(light->enabled());
    // the level's own sky when it has one, or a night of the test's
    engine::Environment* env = engine::Environment::Active(d.p.t.world());
    // Without an active environment nothing would switch the lamps, so the test brings its own.
    if (!env) env = d.p.t.Create("Night")->AddComponent<engine::Environment>();
    env->lampsOn = true;
    // The lights follow the flag when a frame runs, not at the moment it is set.
    d.p.t.Frame();
    for (const auto& light : d.life->headlights) EXPECT_TRUE(light->enabled());
    env->lampsOn = false;
    d.p.t.Frame();
    for (const auto& light : d.life->headlights) EXPECT_FALSE(light->enabled());

    EXPECT_EQ(d.life->puffsShowing(TruckLife::Puff::Splash), 0);
    GameObject* water = d.p.t.Create("Pond");
    water->tag = "water";
    // Calls the trigger by hand with a collider tagged as water, so the truck need not be driven
    // into a pond.
    d.life->OnTriggerEnter(*water->AddComponent<engine::BoxCollider>());
    d.p.t.Frame();
    EXPECT_GE(d.life->puffsShowing(TruckLife::Puff::Splash), 15);
    d.p.t.Advance(2);
    EXPECT_EQ(d.life->puffsShowing(TruckLife::Puff::Splash), 0) << "the spray settles";
}

}  // namespace
