/*
 * Parses a string with inline styles into runs of evenly styled text and checks each run's text,
 * colour, weight and size, then tries the colour parser by itself.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

namespace engine::render {
namespace {

TEST(RichText, SplitsStylesAndLeavesUnknownTagsAlone) {
    const Vec4 white{1, 1, 1, 1};
    auto runs = ParseRichText("Earn <color=#FF0000>300</color> <b>now</b> <blink>!", white, false, 40);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Earn ");
    EXPECT_EQ(runs[1].text, "300");
    EXPECT_EQ(runs[1].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_EQ(runs[3].text, "now");
    EXPECT_TRUE(runs[3].bold);
    // An unknown tag stays in the text and does not split it, so everything after the bold part is
    // one run.
    EXPECT_EQ(runs[4].text, " <blink>!");
    EXPECT_FALSE(runs[4].bold);
    runs = ParseRichText("a <size=60>b</size> <blink>", white, false, 40);
    EXPECT_EQ(runs.back().text, " <blink>");
    EXPECT_FLOAT_EQ(runs[1].size, 60);
    EXPECT_EQ(ParseColor("orange"), Vec4(1, 0.65f, 0, 1));
    EXPECT_FALSE(ParseColor("#12345").has_value());
}

}  // namespace
}  // namespace engine::render
