/*
 * Checks that scrolling water shifts the texture offset of each renderer's own material and leaves
 * the material they were all given unchanged. Three objects share one material, run for 50 steps,
 * and then get 50 more frames with the time scale at 0, which must add nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/Material.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "game/level/WaterMover.h"

using engine::Vec2;

TEST(WaterMover, ScrollsItsOwnMaterialCopyPerPhysicsStep) {
    engine::testing::TestWorld t(0.02);
    auto shared = std::make_shared<engine::Material>();
    shared->SetTextureOffset("_MainTex", {0.25f, 0.5f});
    struct Case {
        float speedX, speedY;
        Vec2 after50Steps;
    };
    // Fifty steps of 0.02 s make one second, so each offset ends at its start plus the speed: 0.25
    // - 0.5 = -0.25 and 0.5 + 1 = 1.5, not wrapped into 0..1.
    const Case cases[] = {{0.1f, 0.1f, {0.35f, 0.6f}}, {0, 0, {0.25f, 0.5f}}, {-0.5f, 1, {-0.25f, 1.5f}}};
    std::vector<engine::MeshRenderer*> renderers;
    for (const Case& c : cases) {
        engine::GameObject* o = t.Create("Water");
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->sharedMaterial = shared;
        auto* water = o->AddComponent<game::WaterMover>();
        water->speedX = c.speedX;
        water->speedY = c.speedY;
        renderers.push_back(r);
    }
    t.Frame(50);
    engine::Time::setTimeScale(0);  // no physics steps, no scrolling
    t.Frame(50);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const Vec2 offset = renderers[i]->material().GetTextureOffset("_MainTex");
        EXPECT_NEAR(offset.x, cases[i].after50Steps.x, 1e-4) << i;
        EXPECT_NEAR(offset.y, cases[i].after50Steps.y, 1e-4) << i;
    }
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
}
