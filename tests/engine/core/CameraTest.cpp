#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace {

// The picture comes from the live camera of the highest depth, the first made among equals; a
// camera switched off, on an inactive object or destroyed is not one.
TEST(Camera, TheActiveOneIsTheLiveCameraOfTheHighestDepth) {
    engine::testing::TestWorld t;
    EXPECT_EQ(engine::Camera::Active(t.world()), nullptr);
    auto* low = t.Create("low")->AddComponent<engine::Camera>();
    auto* first = t.Create("first")->AddComponent<engine::Camera>();
    auto* second = t.Create("second")->AddComponent<engine::Camera>();
    first->depth = second->depth = 5;
    t.Frame();
    EXPECT_EQ(engine::Camera::Active(t.world()), first);

    first->setEnabled(false);
    EXPECT_EQ(engine::Camera::Active(t.world()), second);
    first->setEnabled(true);
    EXPECT_EQ(engine::Camera::Active(t.world()), first) << "the first made, whatever the order switched on";

    first->gameObject().SetActive(false);
    second->gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::Active(t.world()), low);
    t.world().Destroy(&low->gameObject());
    t.Frame();
    EXPECT_EQ(engine::Camera::Active(t.world()), nullptr);
}

}  // namespace
