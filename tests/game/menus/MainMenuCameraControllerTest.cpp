/*
 * Calls the four view methods by name, as a button would, and checks after each that exactly one
 * camera object is active.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "game/menus/MainMenuCameraController.h"

TEST(MainMenuCameras, EachViewShowsItsCameraOnly) {
    engine::testing::TestWorld t;
    auto* c = t.Create("Cameras")->AddComponent<game::MainMenuCameraController>();
    engine::GameObject* cams[] = {t.Create("Cam1"), t.Create("Cam2"), t.Create("Cam3"), t.Create("Cam4")};
    c->cam1 = cams[0];
    c->cam2 = cams[1];
    c->cam3 = cams[2];
    c->cam4 = cams[3];
    const char* views[] = {"forthCamera", "secondCamera", "firstCamera", "thirdCamera"};
    // Camera index expected for the view at the same place in views; all four cameras start
    // active, so the first call must turn three off.
    const int shown[] = {3, 1, 0, 2};
    for (int v = 0; v < 4; ++v) {
        ASSERT_TRUE(c->CallMethod(views[v]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cams[i]->activeSelf(), i == shown[v]) << views[v] << " cam" << i + 1;
    }
}
