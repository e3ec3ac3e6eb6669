/*
 * Drives a simulated truck along a path without a player and checks that it keeps to the road,
 * stops at the end and obeys the control switch. The pilot works by writing the truck's controls,
 * and the truck then moves through the physics. SetPath has to come before the run, and a truck on
 * another object has to be assigned first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/RoadColliders.h"
#include "engine/vehicle/Autopilot.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace engine;
using namespace vehicle_test;

namespace {

// A straight, an S that moves 80 m to the side over 160 m (bends of about 50 m radius, slightly
// uphill), and a straight.
std::vector<Vec3> SRoad() {
    std::vector<Vec3> points{{0, 0, -30}};
    for (int i = 0; i <= 32; ++i) {
        const float z = 5.0f * i;
        // The sideways slope is zero at both ends, so the S meets the straights without a kink.
        // Halfway, at z = 80, the sine is 0 and x is 40. The climb of 0.02 per metre reaches 3.2
        // at z = 160, the height of the last point.
        points.push_back(
            {80 * (z / 160 - std::sin(glm::two_pi<float>() * z / 160) / glm::two_pi<float>()), 0.02f * z, z});
    }
    points.push_back({80, 3.2f, 190});
    return points;
}

// Measures in plan, with heights left out, to the nearest point of each segment. The clamp keeps
// that point between the segment's ends. Neighbouring points must differ in x or z, since the
// squared length is a divisor.
float DistanceToPath(const std::vector<Vec3>& path, Vec3 p) {
    float best = 1e30f;
    p.y = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Vec3 a(path[i].x, 0, path[i].z), b(path[i + 1].x, 0, path[i + 1].z);
        const float f = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - glm::mix(a, b, f)));
    }
    return best;
}

}  // namespace

TEST(Autopilot, DrivesAnSRoadToItsEndAndStops) {
    TruckWorld w;
    const std::vector<Vec3> road = SRoad();
    CreateRoadBoxes(w.t.world(), w.t.Create("Road"), road, 8);
    TruckController* truck = w.Truck({0, 0.3f, -22});
    // No truck is assigned here: the pilot drives the one on its own object.
    auto* pilot = truck->gameObject().AddComponent<Autopilot>();
    pilot->SetPath(road);
    float worst = 0;
    ASSERT_TRUE(w.t.RunUntil(
        [&] {
            // The condition also records the largest distance from the road on the way, so a
            // swerve in the middle is not missed.
            worst = std::max(worst, DistanceToPath(road, truck->transform().position()));
            return pilot->reachedEnd();
        },
        60));
    EXPECT_LT(worst, 2.0f);  // on an 8 m road
    EXPECT_GT(pilot->distanceAlong(), pilot->pathLength() - 5);
    // The end counts as reached while the truck may still be rolling, so it gets time to stop.
    w.Seconds(5);
    EXPECT_LT(truck->speedKmh(), 0.5f);
    EXPECT_LT(glm::length(truck->transform().position() - road.back()), 6);
    EXPECT_EQ(truck->controls.brake, 1);
}

TEST(Autopilot, NeedsTheControlSwitchForThrottleAndSteering) {
    TruckWorld w;
    w.Ground();
    TruckController* truck = w.Truck();
    truck->controlSwitch = false;
    auto* pilot = w.t.Create("Pilot")->AddComponent<Autopilot>();
    pilot->truck = truck;
    pilot->SetPath({{0, 0, 0}, {0, 0, 100}});
    w.Seconds(3);
    // The pilot keeps asking for throttle, and it is the truck that ignores it while the switch is
    // off.
    EXPECT_GT(truck->controls.throttle, 0);
    EXPECT_LT(truck->speedKmh(), 0.1f);
    truck->controlSwitch = true;
    w.Seconds(3);
    EXPECT_GT(truck->speedKmh(), 10);
    pilot->setEnabled(false);
    // Checked without running a frame: disabling the pilot must let go of the throttle at once, or
    // the truck would drive on unattended.
    EXPECT_EQ(truck->controls.throttle, 0);
    EXPECT_FALSE(pilot->reachedEnd());
}
