#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/SdlMapping.h"

namespace engine::input {
namespace {

struct KeyCase {
    const char* what;
    std::vector<Key> held;
    float speed;  // m/s along the truck
    DriveControls want;
};

class KeysToTruck : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysToTruck, GiveTheTruckItsInputs) {
    const KeyCase& c = GetParam();
    ControlState s;
    for (Key k : c.held) s.KeyDown(k);
    const DriveControls in = ToDriveControls(s.Drive(), c.speed);
    EXPECT_FLOAT_EQ(in.throttle, c.want.throttle) << c.what;
    EXPECT_FLOAT_EQ(in.steer, c.want.steer) << c.what;
    EXPECT_FLOAT_EQ(in.brake, c.want.brake) << c.what;
    EXPECT_FLOAT_EQ(in.handbrake, c.want.handbrake) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysToTruck,
    testing::Values(KeyCase{"nothing held", {}, 0, {0, 0, 0, 0}},
                    KeyCase{"W accelerates", {Key::W}, 0, {1, 0, 0, 0}},
                    KeyCase{"up arrow accelerates", {Key::Up}, 5, {1, 0, 0, 0}},
                    KeyCase{"S brakes while rolling forward", {Key::S}, 5, {0, 0, 1, 0}},
                    KeyCase{"down arrow reverses once stopped", {Key::Down}, 0, {-1, 0, 0, 0}},
                    KeyCase{"W brakes while rolling backwards", {Key::W}, -3, {0, 0, 1, 0}},
                    KeyCase{"A steers left", {Key::A}, 0, {0, -1, 0, 0}},
                    KeyCase{"right arrow steers right", {Key::Right}, 0, {0, 1, 0, 0}},
                    KeyCase{"left and right cancel", {Key::Left, Key::D}, 0, {0, 0, 0, 0}},
                    KeyCase{"Space is the handbrake", {Key::Space}, 0, {0, 0, 0, 1}},
                    KeyCase{"forward and back together brake", {Key::W, Key::S}, 2, {0, 0, 1, 0}},
                    KeyCase{"W and D: throttle and steer", {Key::W, Key::D}, 10, {1, 1, 0, 0}}));

TEST(Commands, KeysRaiseTheirOperationOnceAPress) {
    ControlState s;
    EXPECT_EQ(s.KeyDown(Key::P), Command::Pause);
    EXPECT_EQ(s.KeyDown(Key::P, true), std::nullopt);  // key repeat
    EXPECT_EQ(s.KeyUp(Key::P), std::nullopt);
    EXPECT_EQ(s.KeyDown(Key::Escape), Command::Pause);
    EXPECT_EQ(s.KeyDown(Key::R), Command::Radio);
    EXPECT_EQ(s.KeyDown(Key::H), Command::HornOn);
    EXPECT_EQ(s.KeyUp(Key::H), Command::HornOff);
    EXPECT_EQ(s.KeyUp(Key::H), std::nullopt);  // not held any more
    EXPECT_EQ(s.KeyDown(Key::F11), Command::ToggleFullscreen);
    EXPECT_EQ(s.KeyDown(Key::W), std::nullopt);
}

TEST(Gamepad, SticksTriggersAndButtonsDrive) {
    ControlState s;
    s.Axis(0, PadAxis::RightTrigger, 1);
    s.Axis(0, PadAxis::LeftX, -1);
    DriveIntent d = s.Drive();
    EXPECT_FLOAT_EQ(d.forward, 1);
    EXPECT_FLOAT_EQ(d.steer, -1);
    s.Axis(0, PadAxis::LeftX, kStickDeadZone * 0.9f);  // resting stick drift
    s.Axis(0, PadAxis::RightTrigger, 0);
    s.Axis(0, PadAxis::LeftTrigger, 0.5f);
    d = s.Drive();
    EXPECT_FLOAT_EQ(d.steer, 0);
    EXPECT_NEAR(d.back, (0.5f - kTriggerDeadZone) / (1 - kTriggerDeadZone), 1e-6);
    EXPECT_FLOAT_EQ(ToDriveControls(d, 8).brake, d.back);
    EXPECT_EQ(s.ButtonDown(0, PadButton::A), std::nullopt);
    EXPECT_FLOAT_EQ(s.Drive().handbrake, 1);
    EXPECT_EQ(s.ButtonDown(0, PadButton::Start), Command::Pause);
    EXPECT_EQ(s.ButtonDown(0, PadButton::Start), std::nullopt);  // still held
    EXPECT_EQ(s.ButtonDown(0, PadButton::B), Command::HornOn);
    EXPECT_EQ(s.ButtonUp(0, PadButton::B), Command::HornOff);
}

TEST(Gamepad, UnpluggingOrLosingFocusLetsGo) {
    ControlState s;
    s.Axis(3, PadAxis::RightTrigger, 1);
    s.ButtonDown(3, PadButton::A);
    s.RemovePad(3);
    EXPECT_FALSE(s.Drive().active());
    s.KeyDown(Key::W);
    s.SetTouch({.forward = 1, .steer = 1});
    s.ReleaseAll();
    EXPECT_FALSE(s.Drive().active());
    EXPECT_EQ(s.KeyDown(Key::P), Command::Pause);  // a fresh press after letting go
}

TEST(DeadZone, IsZeroInsideAndRisesToOne) {
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.1f, 0.15f), 0);
    EXPECT_FLOAT_EQ(ApplyDeadZone(-0.15f, 0.15f), 0);
    EXPECT_FLOAT_EQ(ApplyDeadZone(1, 0.15f), 1);
    EXPECT_FLOAT_EQ(ApplyDeadZone(-2, 0.15f), -1);
    EXPECT_NEAR(ApplyDeadZone(0.575f, 0.15f), 0.5f, 1e-6);
}

TEST(Pedals, PointersOnThePlacedScreenButtonsDrive) {
    PedalLayout layout = PedalLayout::Default();
    float x = 0;
    for (auto& a : layout.areas) {  // side by side, with gaps
        a.x = x, a.y = 0, a.w = 100, a.h = 100;
        x += 200;
    }
    auto centre = [&](Control c) {
        for (const auto& a : layout.areas)
            if (a.control == c) return Vec2(a.x + a.w / 2, a.y + a.h / 2);
        return Vec2(-1, -1);
    };
    const Vec2 between{150, 50};
    DriveIntent d = layout.Intent({centre(Control::Forward), centre(Control::SteerLeft)});
    EXPECT_FLOAT_EQ(d.forward, 1);
    EXPECT_FLOAT_EQ(d.steer, -1);
    d = layout.Intent({centre(Control::Back), between});
    EXPECT_FLOAT_EQ(d.back, 1);
    EXPECT_FLOAT_EQ(d.steer, 0);
    EXPECT_FALSE(layout.Intent({between}).active());
    ControlState s;
    s.SetTouch(layout.Intent({centre(Control::SteerRight)}));
    EXPECT_FLOAT_EQ(ToDriveControls(s.Drive(), 0).steer, 1);
}

TEST(SdlMapping, NamesTheBoundKeysButtonsAndAxes) {
    struct {
        int sdl;
        std::optional<Key> key;
    } keys[] = {{SDLK_w, Key::W},           {SDLK_UP, Key::Up},   {SDLK_SPACE, Key::Space},
                {SDLK_ESCAPE, Key::Escape}, {SDLK_F11, Key::F11}, {SDLK_q, std::nullopt}};
    for (auto& k : keys) EXPECT_EQ(KeyFromSdl(k.sdl), k.key) << k.sdl;
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_START), PadButton::Start);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_A), PadButton::A);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_UP), std::nullopt);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), PadAxis::RightTrigger);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_RIGHTY), std::nullopt);
    EXPECT_FLOAT_EQ(AxisValueFromSdl(32767), 1);
    EXPECT_FLOAT_EQ(AxisValueFromSdl(-32768), -1);
}

}  // namespace
}  // namespace engine::input
