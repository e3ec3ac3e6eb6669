#include <gtest/gtest.h>

#include "engine/vehicle/ChaseCamera.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace engine;
using namespace vehicle_test;

TEST(ChaseCamera, WithoutATargetItStaysWhereItIs) {
    TruckWorld w;
    GameObject* cam = w.t.Create("Camera");
    cam->transform().setPosition({1, 2, 3});
    cam->transform().setEulerAngles({10, 20, 0});
    auto* chase = cam->AddComponent<ChaseCamera>();
    w.Seconds(1);
    EXPECT_EQ(cam->transform().position(), Vec3(1, 2, 3));
    TruckController* truck = w.Truck();
    chase->SetTarget(truck);
    w.t.Frame();
    const Vec3 following = cam->transform().position();
    EXPECT_NE(following, Vec3(1, 2, 3));
    chase->ClearTarget();
    w.Seconds(1);
    EXPECT_EQ(cam->transform().position(), following);
}

TEST(ChaseCamera, FollowsFromBehindAndAboveLookingAtTheTruck) {
    TruckWorld w;
    w.Ground(0, 1000);
    TruckController* truck = w.Truck({0, 0.2f, -400}, 90);  // facing +X
    auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
    chase->SetTarget(truck);
    truck->controls.throttle = 1;
    w.Seconds(10);
    const Vec3 cam = chase->transform().position(), t = truck->transform().position();
    EXPECT_LT(cam.x, t.x - 5);  // behind
    EXPECT_NEAR(cam.z, t.z, 1);
    EXPECT_GT(cam.y, t.y + 3);                             // above
    EXPECT_LT(glm::length(cam - t), chase->distance * 2);  // keeping up, eased
    const Vec3 look = glm::normalize(t + kUp * chase->lookAtHeight - cam);
    EXPECT_GT(glm::dot(chase->transform().forward(), look), 0.98f);
}

TEST(ChaseCamera, NeverGoesBelowTheTargetOrTheGround) {
    TruckWorld w;
    w.Ground();
    w.Box("Hill", {0, 3, -12}, {20, 6, 6});  // right where the camera would sit
    TruckController* truck = w.Truck();
    auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
    chase->SetTarget(truck);
    chase->height = -20;
    w.Seconds(2);
    const Vec3 cam = chase->transform().position();
    EXPECT_GE(cam.y, 6 + chase->groundClearance - 1e-4f);
    EXPECT_GE(cam.y, truck->transform().position().y + chase->minHeightAboveTarget);
}
