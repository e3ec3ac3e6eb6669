#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(WindowSize, ReadsWidthByHeight) {
    struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720},
        {"1920X1080", true, 1920, 1080},
        {"160x90", true, 160, 90},
        {"100x50", false, 0, 0},
        {"1280", false, 0, 0},
        {"1280x720x3", false, 0, 0},
        {"x720", false, 0, 0},
        {"1280*720", false, 0, 0},
        {"99999x720", false, 0, 0},
        {"", false, 0, 0},
        // past the range of an int: refused, not wrapped round to 1280x720
        {"4294968576x720", false, 0, 0},
        {"1280x4294967986", false, 0, 0},
        {"99999999999999999999x720", false, 0, 0},
        {"-1280x720", false, 0, 0},
        {"+1280x720", false, 0, 0},
        {" 1280x720", false, 0, 0},
        {"1280x 720", false, 0, 0},
        {"1280x720 ", false, 0, 0},
        {"16384x16384", true, 16384, 16384},
        {"16385x720", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto size = app::ParseWindowSize(c.text);
        ASSERT_EQ(size.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size->width, c.w) << c.text;
            EXPECT_EQ(size->height, c.h) << c.text;
        } else {
            EXPECT_EQ(size.error(), std::string("expected a size like 1280x720, found ") + c.text);
        }
    }
}

}  // namespace
