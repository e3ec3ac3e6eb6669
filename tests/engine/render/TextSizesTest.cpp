// The sizes the interface's texts are baked at: every text a scene sets is drawn from a bake of its
// own size, and any other size from the nearest larger one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/TextSizes.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/common/SceneNames.h"
#include "game/scenes/Scenes.h"

namespace {

using engine::render::BakedSizeFor;
using engine::render::BakeFor;

// Walks the object and its descendants. The set keeps one entry for each pair of size and weight,
// however many texts share it.
void Collect(const engine::GameObject& o, std::set<std::pair<int, bool>>& sizes) {
    if (const auto* t = o.GetComponent<engine::Text>()) sizes.insert({t->fontSize, t->bold});
    for (const auto& child : o.children()) Collect(*child, sizes);
}

TEST(TextSizes, EveryTextOfEverySceneIsBakedAtItsOwnSize) {
    std::set<std::pair<int, bool>> sizes;
    for (const char* scene :
         {game::scenes::kBoot, game::scenes::kSplash, game::scenes::kMainMenu, game::scenes::kTruckSelection,
          game::scenes::kLevelsSelection, game::scenes::kGamePlay}) {
        // Each scene gets a fresh world, so the objects of one scene cannot turn up among the
        // roots of the next.
        engine::testing::TestWorld t;
        game::SetUpWorld(t.world(), true);
        t->LoadSceneNow(t->SceneIndex(scene));
        for (engine::GameObject* root : t->Roots()) Collect(*root, sizes);
    }
    // Without this the loop below would pass on an empty set, for instance if no scene had loaded
    // its texts.
    ASSERT_GT(sizes.size(), 5u);
    // At scale 1 a baked pixel size equals the font size a scene sets, so the two can be compared
    // directly.
    const engine::render::TextBake bake = BakeFor(1);  // reference units
    for (const auto& [size, bold] : sizes) {
        const auto& face = bold ? bake.bold.sizes : bake.regular.sizes;
        EXPECT_FLOAT_EQ(face[BakedSizeFor(face, float(size))], float(size))
            << (bold ? "bold " : "regular ") << size << " is drawn from another size";
    }
}

TEST(TextSizes, OtherSizesShrinkFromTheNextLargerAndNothingGrowsButPastTheLargest) {
    const std::vector<float> sizes = BakeFor(2.0f / 3).regular.sizes;
    // Quarter-pixel steps run past the largest bake by half its size, so both branches below are
    // exercised.
    for (float px = 1; px < sizes.back() * 1.5f; px += 0.25f) {
        const size_t i = BakedSizeFor(sizes, px);
        if (px <= sizes.back()) {
            // The factor forgives a bake that rounding left a hair under the requested size.
            EXPECT_GE(sizes[i] * 1.001f, px) << px << " px grows from " << sizes[i];
            if (i > 0) {
                // If the next smaller bake already covered px, it would have been the right
                // choice.
                EXPECT_LT(sizes[i - 1], px) << px << " px has a closer bake than " << sizes[i];
            }
        } else {
            EXPECT_EQ(i, sizes.size() - 1);
        }
    }
}

TEST(TextSizes, OneSizeOfEachFaceCarriesEveryGlyph) {
    for (float scale : {0.25f, 2.0f / 3, 1.0f, 2.0f}) {
        const engine::render::TextBake bake = BakeFor(scale);
        // The full member is an index into sizes, so it must stay below their count, which also
        // rules out an empty list.
        EXPECT_LT(bake.regular.full, bake.regular.sizes.size());
        EXPECT_LT(bake.bold.full, bake.bold.sizes.size());
    }
}

}  // namespace
