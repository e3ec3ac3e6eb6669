/*
 * Sends pixels through EncodePng and DecodePng and expects them back unchanged, then checks that
 * broken bytes and an unwritable path give an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace engine::render {
namespace {

TEST(Png, ReadsBackWhatItWrites) {
    const int w = 300, h = 120;
    std::vector<uint8_t> px(size_t(w) * h * 3);
    // i * 7 alone repeats every 256 bytes, and the slow second term breaks that up so that shifted
    // data shows.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / 311);
    const auto img = DecodePng(EncodePng(w, h, 3, px.data()));
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->width, w);
    EXPECT_EQ(img->height, h);
    EXPECT_EQ(img->channels, 3);
    EXPECT_EQ(img->pixels, px);
}

TEST(Png, RefusesWhatIsNotAWholePngNamingWhy) {
    const uint8_t px[4] = {1, 2, 3, 4};
    const auto file = EncodePng(1, 1, 4, px);
    const auto img = DecodePng(file);
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->channels, 4);
    auto flipped = file;
    // The file ends with a 12-byte IEND chunk, preceded by the data chunk's 4-byte CRC, so 20 back
    // is in the data's last four bytes.
    flipped[flipped.size() - 20] ^= 0x40;  // inside the picture data: the chunk's CRC does not match
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // Thirty bytes keep the 8-byte signature but cut the header chunk, which ends at byte 33, so
    // the file counts as damaged and not as foreign.
    for (const Case& c :
         {Case{{}, "not a PNG"}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9}, "not a PNG"},
          Case{{file.begin(), file.begin() + 30}, "a damaged PNG"}, Case{flipped, "a damaged PNG"}}) {
        const auto refused = DecodePng(c.bytes);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), c.why);
    }
    const Status written = WritePng("/nonexistent-folder/x.png", 1, 1, 4, px);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
