// The on-screen pedals keep to the bottom corners of any window, and a touch on one where it is
// drawn drives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/UiRenderer.h"

namespace {

using engine::input::Control;

TEST(PedalPlacement, SteeringAtTheBottomLeftPedalsAtTheBottomRightOfEveryWindow) {
    struct Size {
        float w, h;
    };
    for (Size size : {Size{1280, 720}, Size{720, 1280}, Size{2400, 1080}, Size{3440, 1440}}) {
        engine::ui::UiLayout layout;
        layout.window = {size.w, size.h};
        const float s = layout.scale();
        engine::input::PedalLayout pedals = engine::input::PedalLayout::Default();
        engine::render::PlacePedals(pedals, layout);
        const std::string what = std::to_string(int(size.w)) + "x" + std::to_string(int(size.h));
        for (const auto& a : pedals.areas) {
            const bool left = a.control == Control::SteerLeft || a.control == Control::SteerRight;
            EXPECT_EQ(a.anchor, left ? engine::Vec2(0, 1) : engine::Vec2(1, 1)) << what;
            const float fromSide = left ? a.x : size.w - (a.x + a.w);
            EXPECT_NEAR(fromSide, std::fabs(a.position.x) * s, 0.01f) << what;
            EXPECT_NEAR(size.h - (a.y + a.h), std::fabs(a.position.y) * s, 0.01f) << what;
            EXPECT_NEAR(a.w, a.size.x * s, 0.01f) << what;
            // a finger on it where it is drawn
            const engine::input::DriveIntent d = pedals.Intent({{a.x + a.w / 2, a.y + a.h / 2}});
            EXPECT_TRUE(d.active()) << what;
        }
    }
}

}  // namespace
