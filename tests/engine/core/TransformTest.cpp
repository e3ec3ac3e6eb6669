/*
 * Checks how a transform reports that it was changed, by a counter and by a one-shot watcher. The
 * first test sends one object through the ways of moving it and compares the counter before and
 * after, with reads in between that must leave it alone. The second follows a watcher through
 * being told, dropped, set again and withdrawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Listener : TransformWatcher {
    std::vector<const Transform*> heard;
    void TransformChanged(Transform& t) override { heard.push_back(&t); }
};

// Whatever moves an object counts a change, and only that: what watches for moves relies on it.
TEST(Transform, EveryMoveCountsAChangeAndReadingCountsNone) {
    engine::testing::TestWorld t;
    GameObject* other = t.Create("Other");
    // This write is the one change counted on the future parent, which the last check of the test
    // relies on. Its offset also shows up in the position after reparenting.
    other->transform().localPosition = {5, 0, 0};
    GameObject* o = t.Create("Box");
    struct Case {
        const char* what;
        std::function<void(Transform&)> move;
        Vec3 position;  // where the object stands afterwards
    };
    // The rows act on the same object and build on one another, so their order matters: {1, 2, 3}
    // plus {1, 0, 0} gives {2, 2, 3}, and minus {0, 2, 0} gives {2, 0, 3}. In the last row the
    // local {0, 1, 0} is kept under a parent at {5, 0, 0}, which makes {5, 1, 0}.
    const Case cases[] = {
        {"localPosition",
         [](Transform& tr) {
             tr.localPosition = {1, 2, 3};
         },
         {1, 2, 3}},
        {"localPosition +=", [](Transform& tr) { tr.localPosition += Vec3(1, 0, 0); }, {2, 2, 3}},
        {"localPosition -=", [](Transform& tr) { tr.localPosition -= Vec3(0, 2, 0); }, {2, 0, 3}},
        {"setPosition",
         [](Transform& tr) {
             tr.setPosition({0, 1, 0});
         },
         {0, 1, 0}},
        {"localScale",
         [](Transform& tr) {
             tr.localScale = {2, 2, 2};
         },
         {0, 1, 0}},
        {"localScale *=", [](Transform& tr) { tr.localScale *= 0.5f; }, {0, 1, 0}},
        {"localRotation",
         [](Transform& tr) {
             tr.localRotation = QuatFromEuler({0, 90, 0});
         },
         {0, 1, 0}},
        {"localRotation *=",
         [](Transform& tr) {
             tr.localRotation *= QuatFromEuler({0, 90, 0});
         },
         {0, 1, 0}},
        {"setRotation", [](Transform& tr) { tr.setRotation(Quat(1, 0, 0, 0)); }, {0, 1, 0}},
        {"setEulerAngles",
         [](Transform& tr) {
             tr.setEulerAngles({0, 45, 0});
         },
         {0, 1, 0}},
        {"setLocalEulerAngles",
         [](Transform& tr) {
             tr.setLocalEulerAngles({0, 0, 0});
         },
         {0, 1, 0}},
        {"Rotate",
         [](Transform& tr) {
             tr.Rotate({0, 30, 0});
         },
         {0, 1, 0}},
        {"a new parent", [&](Transform& tr) { tr.gameObject().SetParent(other); }, {5, 1, 0}},
    };
    for (const Case& c : cases) {
        Transform& tr = o->transform();
        const uint64_t before = tr.changeCount();
        (void)tr.position();
        (void)tr.rotation();
        (void)tr.localToWorld();
        // Copying the member out is tried too, since writes to this same member are counted.
        const Vec3 local = tr.localPosition;
        (void)local;
        EXPECT_EQ(tr.changeCount(), before) << c.what;
        c.move(tr);
        // Exactly one: a compound operator or an Euler setter must not count its inner steps
        // separately.
        EXPECT_EQ(tr.changeCount(), before + 1) << c.what;
        EXPECT_LT(glm::length(tr.position() - c.position), 1e-5f) << c.what;
    }
    EXPECT_EQ(other->transform().changeCount(), 1u) << "a child's moves leave its parent alone";
}

TEST(Transform, AWatcherHearsOfTheNextChangeOnceAndWatchesAgainForMore) {
    engine::testing::TestWorld t;
    Transform& tr = t.Create("Box")->transform();
    Listener listener;
    tr.Watch(&listener);
    tr.localPosition = {1, 0, 0};
    // Goes unheard, because the first change has already used up the watch.
    tr.localPosition = {2, 0, 0};
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], &tr);
    EXPECT_EQ(tr.watcher(), nullptr);
    tr.Watch(&listener);
    tr.Rotate({0, 10, 0});
    EXPECT_EQ(listener.heard.size(), 2u);
    tr.Watch(&listener);
    // Withdraws the watch before it is used, so the scale change below leaves the count at 2.
    tr.Watch(nullptr);
    tr.localScale = {2, 2, 2};
    EXPECT_EQ(listener.heard.size(), 2u);
}

}  // namespace
