/*
 * Generates small textures by name and checks that their opposite edges match closely enough to
 * repeat, and that an unknown name is reported as such.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/render/Textures.h"

namespace engine::render {
namespace {

TEST(Textures, TileSeamlesslyAndKnowTheirNames) {
    for (const char* name : {"asphalt", "water", "grass"}) {
        ASSERT_TRUE(IsKnownTexture(name));
        const TextureImage t = MakeTexture(name, 64);
        ASSERT_EQ(t.rgba.size(), 64u * 64 * 4);
        // the left and right columns are neighbours when the texture repeats
        int worst = 0;
        // Compares column 0 with column 63 in each row, over red, green and blue; alpha is left
        // out.
        for (int y = 0; y < 64; ++y)
            for (int c = 0; c < 3; ++c)
                worst = std::max(
                    worst, std::abs(int(t.rgba[(y * 64) * 4 + c]) - int(t.rgba[(y * 64 + 63) * 4 + c])));
        EXPECT_LT(worst, 60) << name;
    }
    EXPECT_FALSE(IsKnownTexture("marble"));
    // An unknown name still yields an image, opaque white throughout.
    const TextureImage white = MakeTexture("marble", 4);
    EXPECT_TRUE(std::all_of(white.rgba.begin(), white.rgba.end(), [](uint8_t b) { return b == 255; }));
}

}  // namespace
}  // namespace engine::render
