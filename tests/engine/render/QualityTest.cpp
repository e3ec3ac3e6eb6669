/*
 * Runs ApplyQuality for levels 0 to 2, with and without software rendering, and checks the shadow
 * settings it leaves.
 */
#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"

namespace {

TEST(Quality, EachLevelSetsTheShadowsItCanAfford) {
    struct Case {
        int quality;
        bool software;
        bool shadows;
        int mapSize;
    };
    // Software rendering changes only level 2, where shadows stay on but the map is held to 1024.
    for (const Case& c : {Case{0, false, false, 1024}, Case{1, false, true, 1024}, Case{2, false, true, 2048},
                          Case{0, true, false, 1024}, Case{1, true, true, 1024}, Case{2, true, true, 1024}}) {
        engine::render::RenderSettings s;
        engine::render::ApplyQuality(s, c.quality, c.software);
        EXPECT_EQ(s.shadows, c.shadows) << c.quality << c.software;
        EXPECT_EQ(s.shadowMapSize, c.mapSize) << c.quality << c.software;
    }
}

}  // namespace
