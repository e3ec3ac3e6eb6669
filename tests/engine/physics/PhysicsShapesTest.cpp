#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

TEST(Physics, MeshCollidersOnRigidbodiesOrAsTriggersAreLeftOutWithALogLine) {
    PhysicsWorld w;
    GameObject* body = w.t.Create("Lump");
    body->AddComponent<Rigidbody>();
    auto* onBody = body->AddComponent<MeshCollider>();
    onBody->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    GameObject* zone = w.t.Create("Zone");
    auto* trigger = zone->AddComponent<MeshCollider>();
    trigger->isTrigger = true;
    trigger->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 9});
    w.t.Frame(3);
    EXPECT_TRUE(
        w.t.Logged("MeshCollider on Lump is not simulated: mesh colliders are static and solid only"));
    EXPECT_TRUE(
        w.t.Logged("MeshCollider on Zone is not simulated: mesh colliders are static and solid only"));
    EXPECT_EQ(w.physics->staticColliderCount() + w.physics->triggerCount(), 0u);
    EXPECT_EQ(w.physics->bodyCount(), 1u);
}

namespace {

// The object a ray straight down at `x` meets, or "" for none.
std::string Below(PhysicsWorld& w, float x) {
    RaycastHit hit;
    if (!w.physics->Raycast({x, 20, 0}, {0, -1, 0}, 40, &hit)) return "";
    return hit.collider->gameObject().name();
}

// A 1 m box "Box" under "Parent" at the origin; "Elsewhere" stands 10 m along X.
struct Still {
    PhysicsWorld w;
    GameObject* parent = w.t.Create("Parent");
    GameObject* elsewhere = w.t.Create("Elsewhere");
    GameObject* box;
    explicit Still(bool trigger) : box(w.Box("Box", {0, 0, 0}, Vec3(1), trigger, parent)) {
        elsewhere->transform().localPosition = {10, 0, 0};
    }
};

struct Change {
    const char* what;
    std::function<void(Still&)> change;
};

// Every change that puts the box at x = 10 (and no longer over the origin).
const Change kMoves[] = {
    {"its position",
     [](Still& s) {
         s.box->transform().localPosition = {10, 0, 0};
     }},
    {"its parent's position",
     [](Still& s) {
         s.parent->transform().setPosition({10, 0, 0});
     }},
    {"its parent's turn about a point",
     [](Still& s) {
         s.box->transform().localPosition = {-5, 0, 0};
         s.parent->transform().localPosition = {5, 0, 0};
         s.parent->transform().setLocalEulerAngles({0, 180, 0});
     }},
    {"a new parent standing elsewhere", [](Still& s) { s.box->SetParent(s.elsewhere); }},
    {"its centre",
     [](Still& s) {
         s.box->GetComponent<BoxCollider>()->center = {10, 0, 0};
     }},
    {"its size and centre",
     [](Still& s) {
         auto* c = s.box->GetComponent<BoxCollider>();
         c->size = {4, 1, 1};
         c->center = {10, 0, 0};
     }},
    {"its parent's scale",
     [](Still& s) {
         s.box->transform().localPosition = {1, 0, 0};
         s.parent->transform().localScale = {10, 1, 1};
     }},
};

}  // namespace

// A static collider's pose is read again only when something about it changed: its object, an
// object above it, its parent, its own centre or size. Then it follows at the next step.
TEST(Physics, StaticCollidersFollowEveryChangeOfThemselvesAndTheObjectsAboveThem) {
    for (const Change& c : kMoves) {
        Still s(false);
        s.w.t.Advance(0.1);
        ASSERT_EQ(Below(s.w, 0), "Box") << c.what;
        c.change(s);
        s.w.t.Advance(0.1);
        EXPECT_EQ(Below(s.w, 10), "Box") << c.what;
        EXPECT_EQ(Below(s.w, 0), "") << c.what;
        // and after that the objects above it are watched, the new ones too
        s.elsewhere->transform().localPosition += Vec3(0, 0, 50);
        s.parent->transform().localPosition += Vec3(0, 0, 50);
        s.w.t.Advance(0.1);
        EXPECT_EQ(Below(s.w, 10), "") << c.what;
    }
}

// A trigger on no rigidbody moved by any of the same changes meets the body standing there.
TEST(Physics, TriggersFollowEveryChangeOfThemselvesAndTheObjectsAboveThem) {
    for (const Change& c : kMoves) {
        Still s(true);
        EventLog* log = s.w.Log(&s.w.Body("Crate", {10, 0, 0}, true)->gameObject());
        s.w.t.Advance(0.1);
        ASSERT_TRUE(log->lines.empty()) << c.what;
        c.change(s);
        s.w.t.Advance(0.1);
        EXPECT_EQ(log->lines, std::vector<std::string>{"enter Box"}) << c.what;
        s.parent->transform().localPosition += Vec3(0, 0, 50);
        s.elsewhere->transform().localPosition += Vec3(0, 0, 50);
        s.w.t.Advance(0.1);
        EXPECT_EQ(log->lines, (std::vector<std::string>{"enter Box", "exit Box"})) << c.what;
    }
}

// The work of a step follows what changed, not how many still colliders there are.
TEST(Physics, AStepReadsAgainOnlyTheStaticCollidersAndTriggersThatChanged) {
    PhysicsWorld w;
    GameObject* road = w.t.Create("Road");
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 40; ++i)
        boxes.push_back(w.Box("Box " + std::to_string(i), {2.0f * i, 0, 0}, Vec3(1), i % 4 == 0, road));
    w.Body("Crate", {0, 5, 3});  // falls beside the road all along
    w.t.Advance(0.2);
    struct Case {
        const char* what;
        std::function<void()> change;
        size_t reread;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"one box moved", [&] { boxes[3]->transform().localPosition += Vec3(0, 1, 0); }, 1},
        {"one trigger moved", [&] { boxes[4]->transform().localPosition += Vec3(0, 1, 0); }, 1},
        {"one box written with its own pose",
         [&] { boxes[5]->transform().localPosition = Vec3(boxes[5]->transform().localPosition); }, 1},
        {"two centres",
         [&] {
             boxes[6]->GetComponent<BoxCollider>()->center = {0, 1, 0};
             boxes[7]->GetComponent<BoxCollider>()->center = {0, 1, 0};
         },
         2},
        {"one size",
         [&] {
             boxes[9]->GetComponent<BoxCollider>()->size = {2, 1, 1};
         },
         1},
        {"the road", [&] { road->transform().localPosition += Vec3(0, 0, 1); }, 40},
        {"nothing again", [] {}, 0},
    };
    for (const Case& c : cases) {
        c.change();
        w.physics->FixedStep(w.t.world(), 0.02f);
        EXPECT_EQ(w.physics->rereadColliderCount(), c.reread) << c.what;
    }
}

// Colliders leave in any order, also while waiting to be read again, and the rest stay.
TEST(Physics, CollidersLeavingInAnyOrderLeaveTheOthersAsTheyWere) {
    PhysicsWorld w;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(w.Box("Box " + std::to_string(i), {2.0f * i, 0, 0}, Vec3(1)));
    w.t.Advance(0.1);
    boxes[5]->transform().localPosition += Vec3(0, 0, 0.25f);
    for (int i : {5, 0, 11, 6, 2}) w.t->DestroyImmediate(boxes[size_t(i)]);
    boxes[3]->GetComponent<BoxCollider>()->setEnabled(false);
    w.Box("Box 12", {24, 0, 0}, Vec3(1));
    w.t.Advance(0.1);
    EXPECT_EQ(w.physics->staticColliderCount(), 7u);
    for (int i = 0; i <= 12; ++i) {
        const bool left = i == 0 || i == 2 || i == 3 || i == 5 || i == 6 || i == 11;
        EXPECT_EQ(Below(w, 2.0f * i), left ? "" : "Box " + std::to_string(i)) << i;
    }
    boxes[3]->GetComponent<BoxCollider>()->setEnabled(true);
    boxes[4]->transform().localPosition = {6, 0, 0};
    w.t.Advance(0.1);
    EXPECT_EQ(Below(w, 6), "Box 3");
    EXPECT_EQ(Below(w, 8), "");
    EXPECT_EQ(w.physics->staticColliderCount(), 8u);
}

// A collider taken from under a rigidbody (switched on or not) stands on its own from the next
// step, and one put under a rigidbody becomes part of it.
TEST(Physics, AColliderMovedUnderOrOutFromUnderARigidbodyChangesKindAtTheNextStep) {
    struct Case {
        bool bodyOn, startsUnder;
        size_t staticsAfter;
    };
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 1}, Case{true, false, 0}}) {
        PhysicsWorld w;
        GameObject* crate = w.t.Create("Crate");
        auto* body = crate->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->setEnabled(c.bodyOn);
        GameObject* lid = w.Box("Lid", {10, 0, 0}, Vec3(1), false, c.startsUnder ? crate : nullptr);
        w.t.Advance(0.1);
        EXPECT_EQ(w.physics->staticColliderCount(), 1 - c.staticsAfter) << c.bodyOn << c.startsUnder;
        lid->SetParent(c.startsUnder ? nullptr : crate);
        w.physics->FixedStep(w.t.world(), 0.02f);
        EXPECT_EQ(w.physics->staticColliderCount(), c.staticsAfter) << c.bodyOn << c.startsUnder;
        EXPECT_EQ(Below(w, 10), "Lid") << c.bodyOn << c.startsUnder;
    }
}
