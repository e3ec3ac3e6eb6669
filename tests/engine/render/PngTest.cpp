#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace engine::render {
namespace {

TEST(Png, ReadsBackWhatItWrites) {
    const int w = 300, h = 120;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / 311);
    PngImage img;
    ASSERT_TRUE(DecodeStoredPng(EncodePng(w, h, 3, px.data()), img));
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    EXPECT_EQ(img.channels, 3);
    EXPECT_EQ(img.pixels, px);
}

TEST(Png, RefusesDamagedFiles) {
    const uint8_t px[4] = {1, 2, 3, 4};
    auto file = EncodePng(1, 1, 4, px);
    PngImage img;
    ASSERT_TRUE(DecodeStoredPng(file, img));
    EXPECT_EQ(img.channels, 4);
    auto flipped = file;
    flipped[flipped.size() - 20] ^= 0x40;  // inside the picture data: the chunk's CRC does not match
    EXPECT_FALSE(DecodeStoredPng(flipped, img));
    EXPECT_FALSE(DecodeStoredPng({file.begin(), file.begin() + 30}, img));
    EXPECT_FALSE(DecodeStoredPng({}, img));
    std::string why;
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 1, 1, 4, px, why));
    EXPECT_NE(why.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
