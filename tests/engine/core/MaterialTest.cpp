/*
 * Checks that changing one renderer's material does not reach another renderer that shares it.
 */
#include <gtest/gtest.h>

#include "engine/core/Material.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

TEST(Material, RendererCopyLeavesTheSharedMaterialAlone) {
    TestWorld t;
    auto shared = std::make_shared<Material>();
    auto* a = t.Create("a")->AddComponent<MeshRenderer>();
    auto* b = t.Create("b")->AddComponent<MeshRenderer>();
    a->sharedMaterial = b->sharedMaterial = shared;
    // Gives this renderer a copy of its own; the next call must return that same copy, or the
    // offset would be lost.
    a->material().SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(a->material().GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(b->sharedMaterial->GetTextureOffset("_MainTex"), Vec2(0, 0));
}
