/*
 * Checks where the camera goes as it follows a truck, and the box of drawn shapes it uses to see
 * over the load. That box is measured in the truck's own axes, and the camera stands behind its
 * rear in the chase views or just in front of it in the cab view. Helpers below turn world
 * positions into the truck's frame, so the expectations hold for any heading. Views can be changed
 * while driving, and the camera must then be in its new place within a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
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
    // One frame is enough for the camera to leave its old place after it gets a target.
    w.t.Frame();
    const Vec3 following = cam->transform().position();
    EXPECT_NE(following, Vec3(1, 2, 3));
    chase->ClearTarget();
    w.Seconds(1);
    // Clearing the target leaves the camera where it was and does not send it back to where it
    // started.
    EXPECT_EQ(cam->transform().position(), following);
}

TEST(ChaseCamera, FollowsFromBehindAndAboveLookingAtTheTruck) {
    TruckWorld w;
    w.Ground(0, 1000);
    // A heading other than the default shows that "behind" follows the truck and not the world's z
    // axis. Here it means a smaller x.
    TruckController* truck = w.Truck({0, 0.2f, -400}, 90);  // facing +X
    auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
    chase->SetTarget(truck);
    truck->controls.throttle = 1;
    w.Seconds(10);
    const Vec3 cam = chase->transform().position(), t = truck->transform().position();
    EXPECT_LT(cam.x, t.x - 5);  // behind
    EXPECT_NEAR(cam.z, t.z, 1);
    EXPECT_GT(cam.y, t.y + 3);                             // above
    // An eased camera trails further back as the truck speeds up, so the bound is loose, but it
    // must not fall behind without end.
    EXPECT_LT(glm::length(cam - t), chase->distance * 2);  // keeping up, eased
    const Vec3 look = glm::normalize(t + kUp * chase->lookAtHeight - cam);
    // A dot product of 0.98 allows about 11 degrees between the view and the point above the
    // truck's origin.
    EXPECT_GT(glm::dot(chase->transform().forward(), look), 0.98f);
}

TEST(ChaseCamera, NeverGoesBelowTheTargetOrTheGround) {
    TruckWorld w;
    w.Ground();
    // Centred at y 3 and 6 high, so its top is at 6, which is the ground height expected below.
    w.Box("Hill", {0, 3, -12}, {20, 6, 6});  // right where the camera would sit
    TruckController* truck = w.Truck();
    auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
    chase->SetTarget(truck);
    // Asks for a place far below the ground, so both lower limits have to overrule it.
    chase->height = -20;
    w.Seconds(2);
    const Vec3 cam = chase->transform().position();
    EXPECT_GE(cam.y, 6 + chase->groundClearance - 1e-4f);
    EXPECT_GE(cam.y, truck->transform().position().y + chase->minHeightAboveTarget);
}

namespace {

// Position, scale and angles are relative to the parent, so a scaled parent also stretches the
// shape.
GameObject* Drawn(TruckWorld& w, GameObject* parent, Mesh::Shape shape, Vec3 at, Vec3 scale,
                  Vec3 euler = {}) {
    GameObject* o = w.t.Create("Shape", parent);
    o->transform().localPosition = at;
    o->transform().localScale = scale;
    o->transform().setLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>()->mesh.shape = shape;
    return o;
}

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Where `p` is from the truck: across, up and along the ground ahead of it (its heading only).
Vec3 FromTruck(const TruckController& truck, Vec3 p) {
    // Only the heading counts: the forward direction is flattened before it is normalized, so a
    // truck tilting on its springs does not change the result. The across axis is ahead turned a
    // quarter to the right, so ahead = +Z gives +X and ahead = +X gives -Z. The truck must not
    // point straight up or down.
    const Transform& t = truck.transform();
    Vec3 ahead = t.forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const Vec3 d = p - t.position();
    return {glm::dot(d, Vec3(ahead.z, 0, -ahead.x)), d.y, glm::dot(d, ahead)};
}

}  // namespace

TEST(DrawnBox, HoldsTheActiveShapesBelowTheRootInItsOwnAxes) {
    TruckWorld w;
    GameObject* root = w.t.Create("Root");
    root->transform().setPosition({100, 5, -40});  // where the root is does not count
    root->transform().setEulerAngles({0, 90, 0});
    // With nothing drawn the box says it is empty, instead of giving a box of no size at the
    // origin.
    EXPECT_TRUE(DrawnBox(*root).empty);
    GameObject* bed = w.t.Create("Bed", root);
    bed->transform().localPosition = {0, 1, 0};
    bed->transform().localScale = {2, 1, 1};  // the parent's scale stretches what it carries
    // a cylinder 1 across and 4 long, laid along z
    Drawn(w, bed, Mesh::Shape::Cylinder, {0, 0.5f, 0}, {1, 4, 1}, {90, 0, 0});
    // Lying down, the cylinder is 1 high and 4 long in z. The bed's scale doubles its width to 2
    // and the bed's position lifts it by 1, so its centre is at y 1.5 and it spans y 1 to 2. The
    // root's turn of 90 degrees must not swap x and z.
    ExpectNear(DrawnBox(*root).min, {-1, 1, -2}, "a laid cylinder");
    ExpectNear(DrawnBox(*root).max, {1, 2, 2}, "a laid cylinder");
    GameObject* hidden = Drawn(w, root, Mesh::Shape::Box, {0, 10, 0}, Vec3(1));
    // At y 10 and y -10 the two left-out shapes would stretch the box clearly if either were
    // counted.
    hidden->SetActive(false);
    GameObject* off = Drawn(w, root, Mesh::Shape::Sphere, {0, -10, 0}, Vec3(1));
    off->GetComponent<MeshRenderer>()->setEnabled(false);
    Drawn(w, root, Mesh::Shape::Plane, {0, 0, 5}, {2, 7, 2});  // flat: no height of its own
    // The plane lies at y 0 and spans z 4 to 6, so it lowers the bottom to 0 and moves the front
    // to 6. Its scale of 7 in y adds nothing.
    ExpectNear(DrawnBox(*root).min, {-1, 0, -2}, "inactive and disabled left out, the plane in");
    ExpectNear(DrawnBox(*root).max, {1, 2, 6}, "inactive and disabled left out, the plane in");
    // a built model spans its vertices, not a unit cube
    auto model = std::make_shared<MeshGeometry>();
    // The vertices are off centre on purpose of the measure: x reaches -3 and z reaches 8, beyond
    // the shapes already there, while a unit cube would reach only half a unit each way.
    model->vertices = {{{-3, 0, 0}}, {{0, 0.5f, 8}}, {{0.5f, 2, 1}}};
    model->indices = {0, 1, 2};
    GameObject* made = Drawn(w, root, Mesh::Shape::Geometry, {0, 0, 0}, Vec3(1));
    made->GetComponent<MeshRenderer>()->mesh.geometry = model;
    ExpectNear(DrawnBox(*root).min, {-3, 0, -2}, "a model");
    ExpectNear(DrawnBox(*root).max, {1, 2, 8}, "a model");
}

// The road `ahead` metres in front of the truck seen from the camera: in the picture and above `box`.
void ExpectRoadInSight(const ChaseCamera& chase, const TruckController& truck, const FrameBox& box,
                       float ahead, const char* what) {
    // Works in the truck's level frame, where the road point is simply `ahead` along z at height
    // 0.
    const Transform& t = truck.transform();
    const Vec3 eye = FromTruck(truck, chase.transform().position());
    const Vec3 road{0, 0, ahead};
    // the line of sight at the front of the box
    const float s = (box.max.z - eye.z) / (road.z - eye.z);
    // `s` is the share of the way from the eye to the road point at which the line passes the
    // box's front. With the eye 10 up and 12 behind, the road 20 ahead and the front at 1, s is 13
    // / 32 and the line is 10 * 19 / 32 = 5.9 high there, so a box 5 high would pass.
    EXPECT_GT(eye.y + (road.y - eye.y) * s, box.max.y) << what;
    const Vec3 toRoad = glm::normalize(t.TransformPoint(road) - chase.transform().position());
    // Clearing the load is not enough: the road point must also be within 30 degrees of the middle
    // of the picture.
    EXPECT_GT(glm::dot(toRoad, chase.transform().forward()), std::cos(glm::radians(30.0f))) << what;
}

TEST(ChaseCamera, RisesAndStandsBackOverATallerLoadSoTheRoadAheadStaysInSight) {
    struct Case {
        const char* what;
        Vec3 loadSize;  // on a bed 1.5 m up, its front 1 m ahead of the truck's origin
        ChaseCamera::View view;
    };
    const Case cases[] = {
        {"a low load", {2.5f, 0.5f, 5}, ChaseCamera::View::Chase},
        {"a container", {2.5f, 2.5f, 5}, ChaseCamera::View::Chase},
        {"a tower", {2.5f, 6, 5}, ChaseCamera::View::Chase},
        {"a container, far", {2.5f, 2.5f, 5}, ChaseCamera::View::FarChase},
        {"a tower, far", {2.5f, 6, 5}, ChaseCamera::View::FarChase},
    };
    // The three near cases must come first and in order of load height, as each camera height is
    // compared with the one before.
    float lastHeight = 0;
    for (const Case& c : cases) {
        TruckWorld w;
        w.Ground();
        TruckController* truck = w.Truck();
        // The centre is set so that the underside is at 1.5 and the front at z 1. The container's
        // centre is thus at y 2.75 and z -1.5.
        Drawn(w, truck->owner(), Mesh::Shape::Box, {0, 1.5f + c.loadSize.y / 2, 1 - c.loadSize.z / 2},
              c.loadSize);
        auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
        chase->view = c.view;
        chase->SetTarget(truck);
        w.Seconds(1);
        const FrameBox& box = chase->targetBox();
        // Half the load's width, its top above the bed, and its front, all in the truck's axes.
        ExpectNear(box.max, {1.25f, 1.5f + c.loadSize.y, 1}, c.what);
        ExpectRoadInSight(*chase, *truck, box, chase->roadAhead, c.what);
        const Vec3 eye = FromTruck(*truck, chase->transform().position());
        const float gap = c.view == ChaseCamera::View::FarChase ? chase->farChaseGap : chase->chaseGap;
        // The gap counts from the rear of the box, here z -4, and not from the truck's origin, so
        // a longer load pushes the camera back.
        EXPECT_NEAR(eye.z, box.min.z - gap, 0.05f) << c.what;
        EXPECT_NEAR(eye.x, 0, 0.05f) << c.what;
        // Only the near view is held to rise with each load. The far one is checked just for its
        // gap and for sight of the road.
        if (c.view == ChaseCamera::View::Chase) {
            EXPECT_GT(eye.y, lastHeight) << c.what;
        }
        lastHeight = eye.y;
    }
}

// Each shape settles one limit. The body and the cabin both end at z 4, the cabin's roof is at
// 3.25, and the load rises to 5 but ends at z 1. A camera that took its height from the whole box
// would sit level with the load and not in the cab.
TEST(ChaseCamera, TheCabViewRidesAtTheFrontLookingDownTheRoadAndANewViewIsJoinedAtOnce) {
    TruckWorld w;
    w.Ground(0, 1000);
    TruckController* truck = w.Truck({0, 0.2f, -400}, 90);                      // facing +X
    Drawn(w, truck->owner(), Mesh::Shape::Box, {0, 1, 0}, {2.5f, 2, 8});        // the body, to z = 4
    Drawn(w, truck->owner(), Mesh::Shape::Box, {0, 2.5f, 3}, {2.5f, 1.5f, 2});  // the cabin, 3.25 high
    Drawn(w, truck->owner(), Mesh::Shape::Box, {0, 3, -1.5f}, {2.5f, 4, 5});    // a load, 5 high
    auto* chase = w.t.Create("Camera")->AddComponent<ChaseCamera>();
    chase->SetTarget(truck);
    truck->controls.throttle = 1;
    w.Seconds(3);
    chase->view = ChaseCamera::View::Cab;
    // The truck is moving and the camera was far behind, so a single frame shows that the change
    // of view is not eased.
    w.t.Frame();
    const Transform& t = truck->transform();
    const Vec3 eye = t.InverseTransformPoint(chase->transform().position());
    EXPECT_NEAR(eye.z, 4.25f, 0.05f);  // just in front of the body
    EXPECT_NEAR(eye.x, 0, 0.05f);
    // Between the body's top at 2 and the cabin's roof.
    EXPECT_LT(eye.y, 3.25f);  // below the cabin's roof, not the load's top
    EXPECT_GT(eye.y, 2);
    const Vec3 forward = chase->transform().forward();
    // One degree more than the cab's pitch is allowed, for the truck's own tilt.
    EXPECT_GT(glm::dot(forward, t.forward()), std::cos(glm::radians(chase->cabPitch + 1)));
    EXPECT_LT(forward.y, 0);  // a little down
    w.Seconds(1);
    EXPECT_NEAR(t.InverseTransformPoint(chase->transform().position()).z, 4.25f, 0.05f) << "riding along";
    chase->view = ChaseCamera::View::FarChase;
    w.t.Frame();
    // The rear of both the body and the load is at z -4, so the far gap counts from there.
    EXPECT_NEAR(FromTruck(*truck, chase->transform().position()).z, -4 - chase->farChaseGap, 0.05f)
        << "joined at once";
}
