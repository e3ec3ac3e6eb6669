/*
 * Checks the way from raw input to what the truck and the menus receive. Keys, pad axes, pad
 * buttons and touches are gathered in a control state, whose driving intent is turned into
 * throttle, steer, brake and handbrake with the help of the truck's speed; presses also return
 * commands at once. Separate tests cover the easing of keyboard steering over time, dead zones,
 * the areas of the on-screen pedals and the translation of SDL codes. The rebinding tests change
 * the table of keys and buttons, then check swaps, saved text and the description shown to the
 * player.
 */
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/SdlMapping.h"

namespace engine::input {
namespace {

struct KeyCase {
    const char* what;
    std::vector<Key> held;
    // The sign gives the direction of travel, negative for backwards, and decides whether a pedal
    // key means throttle or brake.
    float speed;  // m/s along the truck
    // In the order throttle, steer, brake, handbrake.
    DriveControls want;
};

class KeysToTruck : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysToTruck, GiveTheTruckItsInputs) {
    const KeyCase& c = GetParam();
    ControlState s;
    // The commands that presses return are left aside here; what matters is the set of keys held
    // when the intent is read.
    for (Key k : c.held) s.KeyDown(k);
    const DriveControls in = ToDriveControls(s.Drive(), c.speed);
    EXPECT_FLOAT_EQ(in.throttle, c.want.throttle) << c.what;
    EXPECT_FLOAT_EQ(in.steer, c.want.steer) << c.what;
    EXPECT_FLOAT_EQ(in.brake, c.want.brake) << c.what;
    EXPECT_FLOAT_EQ(in.handbrake, c.want.handbrake) << c.what;
}

// A key against the direction of travel brakes, and the same key drives once the truck stands: S
// at 5 m/s gives brake 1, Down at 0 gives throttle -1, and W at -3 gives brake 1. Opposite
// steering keys cancel to 0, while forward and back together brake without throttle.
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
    // The second argument marks a repeat sent by a held key; it must not pause and resume over and
    // over.
    EXPECT_EQ(s.KeyDown(Key::P, true), std::nullopt);  // key repeat
    EXPECT_EQ(s.KeyUp(Key::P), std::nullopt);
    EXPECT_EQ(s.KeyDown(Key::Escape), Command::Pause);
    EXPECT_EQ(s.KeyDown(Key::R), Command::Radio);
    // The horn lasts as long as the key is down, so it needs a command on release as well, unlike
    // the pause.
    EXPECT_EQ(s.KeyDown(Key::H), Command::HornOn);
    EXPECT_EQ(s.KeyUp(Key::H), Command::HornOff);
    EXPECT_EQ(s.KeyUp(Key::H), std::nullopt);  // not held any more
    EXPECT_EQ(s.KeyDown(Key::F11), Command::ToggleFullscreen);
    EXPECT_EQ(s.KeyDown(Key::Backspace), Command::Recover);
    EXPECT_EQ(s.KeyDown(Key::C), Command::CameraView);
    // A driving key raises no command; it is read through the intent.
    EXPECT_EQ(s.KeyDown(Key::W), std::nullopt);
}

TEST(Gamepad, SticksTriggersAndButtonsDrive) {
    ControlState s;
    // An axis keeps its last value until it is set again, so the trigger and the stick are both in
    // force when the intent is read.
    s.Axis(0, PadAxis::RightTrigger, 1);
    s.Axis(0, PadAxis::LeftX, -1);
    DriveIntent d = s.Drive();
    EXPECT_FLOAT_EQ(d.forward, 1);
    EXPECT_FLOAT_EQ(d.steer, -1);
    // Still off centre, but inside the dead zone, so it must steer by exactly 0.
    s.Axis(0, PadAxis::LeftX, kStickDeadZone * 0.9f);  // resting stick drift
    s.Axis(0, PadAxis::RightTrigger, 0);
    s.Axis(0, PadAxis::LeftTrigger, 0.5f);
    d = s.Drive();
    EXPECT_FLOAT_EQ(d.steer, 0);
    // What is left beyond the dead zone is stretched over 0 to 1, so half a pull gives a little
    // less than 0.5 instead of a jump at the edge.
    EXPECT_NEAR(d.back, (0.5f - kTriggerDeadZone) / (1 - kTriggerDeadZone), 1e-6);
    // At 8 m/s forward the back pedal is the brake, and the partial pull passes through unchanged.
    EXPECT_FLOAT_EQ(ToDriveControls(d, 8).brake, d.back);
    // A is held for the handbrake and so shows in the intent, with no command.
    EXPECT_EQ(s.ButtonDown(0, PadButton::A), std::nullopt);
    EXPECT_FLOAT_EQ(s.Drive().handbrake, 1);
    EXPECT_EQ(s.ButtonDown(0, PadButton::Start), Command::Pause);
    EXPECT_EQ(s.ButtonDown(0, PadButton::Start), std::nullopt);  // still held
    EXPECT_EQ(s.ButtonDown(0, PadButton::B), Command::HornOn);
    EXPECT_EQ(s.ButtonUp(0, PadButton::B), Command::HornOff);
    EXPECT_EQ(s.ButtonDown(0, PadButton::Back), Command::Recover);
    EXPECT_EQ(s.ButtonDown(0, PadButton::X), Command::CameraView);
}

TEST(Steering, SaysWhetherAStickOrKeysSteer) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float stick;
        Vec2 touch;  // a pointer on the reference canvas, or none at (-1, -1)
        bool analogue;
    };
    const PedalLayout layout = PedalLayout::Default();
    // Ten units in from the corner of the second area; the index depends on the order of the
    // default layout.
    const Vec2 steerRight = {layout.areas[1].x + 10, layout.areas[1].y + 10};
    // Once the stick is outside its dead zone the steering counts as analogue, even with a key
    // down too. Keys and the on-screen button do not count, nor does a stick that is merely
    // resting.
    const Case cases[] = {
        {"nothing held", {}, 0, {-1, -1}, false},
        {"a key", {Key::D}, 0, {-1, -1}, false},
        {"the on-screen button", {}, 0, steerRight, false},
        {"the stick", {}, -0.8f, {-1, -1}, true},
        {"a key and the stick", {Key::A}, 0.5f, {-1, -1}, true},
        {"a key with the stick resting in its dead zone", {Key::A}, kStickDeadZone * 0.5f, {-1, -1}, false},
    };
    for (const Case& c : cases) {
        ControlState s;
        for (Key k : c.keys) s.KeyDown(k);
        s.Axis(0, PadAxis::LeftX, c.stick);
        // A point at (-1, -1) is meant to hit no area, so the same call serves the rows without a
        // touch.
        s.SetTouch(layout.Intent({c.touch}));
        EXPECT_EQ(s.Drive().steerAnalogue, c.analogue) << c.what;
    }
}

// A key tapped for `held` seconds and let go, sampled at `at` seconds after the press.
TEST(Steering, KeysEaseInAndOutSlowerAtSpeed) {
    struct Case {
        const char* what;
        // 0 at rest, 1 at top speed; the steering seconds go evenly from one constant to the other
        // in between.
        float speedShare;
        float held, at;
        float steer;
    };
    const float atTop = kKeySteerSecondsAtTop, atRest = kKeySteerSeconds;
    // At half the top speed, full lock takes the average of the two times.
    const float halfway = (atRest + atTop) / 2;
    // Steering runs at a constant rate, so 0.1 s held gives 0.1 divided by the seconds for full
    // lock. Letting go runs back at the centring rate: from 1, half of kKeyCentreSeconds leaves
    // 0.5. Reaching 1 or the centre ends the movement, so holding for 1.5 s is still 1 and a tap
    // let go does not swing past 0.
    const Case cases[] = {
        {"at rest, the first tenth of a second", 0, 1, 0.1f, 0.1f / atRest},
        {"at rest, held: full lock", 0, 1, atRest, 1},
        {"at rest, held on: stays at full lock", 0, 2, 1.5f, 1},
        {"at rest, a tap", 0, 0.1f, 0.1f, 0.1f / atRest},
        {"at rest, a tap let go: back at the centre", 0, 0.1f, 0.1f + kKeyCentreSeconds, 0},
        {"at rest, let go from full lock: halfway back", 0, 1, 1 + kKeyCentreSeconds / 2, 0.5f},
        {"at rest, let go from full lock: centred", 0, 1, 1 + kKeyCentreSeconds, 0},
        {"at top speed, a tap", 1, 0.1f, 0.1f, 0.1f / atTop},
        {"at top speed, held as long as full lock takes at rest", 1, 1, atRest, atRest / atTop},
        {"at top speed, held: full lock", 1, 2, atTop, 1},
        {"at top speed, a tap let go", 1, 0.1f, 0.1f + kKeyCentreSeconds, 0},
        {"at half speed, a tap", 0.5f, 0.1f, 0.1f, 0.1f / halfway},
    };
    const float dt = 1.0f / 200;
    for (const Case& c : cases) {
        float steer = 0;
        // Rounded, because 0.1 / dt in floats may fall just short of 20 and truncation would lose
        // a step.
        const int steps = int(std::lround(c.at / dt)), heldSteps = int(std::lround(c.held / dt));
        // The result of a step is the input of the next, since the function keeps no state. The
        // key counts as held for the first heldSteps steps, then the wanted direction is 0.
        for (int i = 0; i < steps; ++i) steer = KeySteering(steer, i < heldSteps ? 1 : 0, c.speedShare, dt);
        EXPECT_NEAR(steer, c.steer, 1e-4) << c.what;
        // the other way round is the mirror image
        float left = 0;
        for (int i = 0; i < steps; ++i) left = KeySteering(left, i < heldSteps ? -1 : 0, c.speedShare, dt);
        EXPECT_NEAR(left, -c.steer, 1e-4) << c.what;
    }
}

// Turning from full right to left has two stretches with rates of their own: back to the centre in
// kKeyCentreSeconds, then outwards in kKeySteerSeconds. The calls end on or halfway along these
// stretches, giving 0.5, 0 and -0.5.
TEST(Steering, KeysTheOtherWayComeBackThroughTheCentreFirst) {
    float steer = 1;
    steer = KeySteering(steer, -1, 0, kKeyCentreSeconds / 2);
    EXPECT_NEAR(steer, 0.5f, 1e-5);
    steer = KeySteering(steer, -1, 0, kKeyCentreSeconds / 2);
    EXPECT_NEAR(steer, 0, 1e-5);
    steer = KeySteering(steer, -1, 0, kKeySteerSeconds / 2);
    EXPECT_NEAR(steer, -0.5f, 1e-5);
}

TEST(Commands, MenuKeysBesideWhatTheSameKeysDoInALevel) {
    struct Case {
        // A row sets either the key or the button; the other stays empty and decides which lookup
        // is used.
        std::optional<Key> key;
        std::optional<PadButton> button;
        // None when the key or button means nothing in a menu, as with P and Start, though both
        // pause in a level.
        std::optional<Command> menu;
    };
    const Case cases[] = {
        {Key::Up, {}, Command::MenuUp},
        {Key::Down, {}, Command::MenuDown},
        {Key::Left, {}, Command::MenuLeft},
        {Key::Right, {}, Command::MenuRight},
        {Key::Enter, {}, Command::MenuPress},
        {Key::Space, {}, Command::MenuPress},
        {Key::Escape, {}, Command::MenuBack},
        {Key::P, {}, std::nullopt},
        {Key::W, {}, std::nullopt},
        {{}, PadButton::DPadUp, Command::MenuUp},
        {{}, PadButton::DPadDown, Command::MenuDown},
        {{}, PadButton::DPadLeft, Command::MenuLeft},
        {{}, PadButton::DPadRight, Command::MenuRight},
        {{}, PadButton::A, Command::MenuPress},
        {{}, PadButton::B, Command::MenuBack},
        {{}, PadButton::Start, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto menu = c.key ? MenuCommand(*c.key) : MenuCommand(*c.button);
        // Buttons are printed with 100 added, to tell them from keys when a row fails.
        EXPECT_EQ(menu, c.menu) << (c.key ? int(*c.key) : 100 + int(*c.button));
        if (menu) {
            // Whatever the lookup returns must also be recognised as a command for menus.
            EXPECT_TRUE(IsMenuCommand(*menu));
        }
    }
    // what Escape and Space do in a level is kept
    ControlState s;
    EXPECT_EQ(s.KeyDown(Key::Escape), Command::Pause);
    s.KeyDown(Key::Space);
    EXPECT_FLOAT_EQ(s.Drive().handbrake, 1);
    EXPECT_EQ(KeyNamed("Enter"), Key::Enter);
    EXPECT_EQ(KeyNamed("Escape"), Key::Escape);
    // Names are matched in the project's own spelling, so the other common name of the key is
    // unknown.
    EXPECT_EQ(KeyNamed("Return"), std::nullopt);
}

// A push past the threshold gives one step, and the axis must come back near the centre before it
// can give another. After 0.9, a return to 0.4 is not far enough, so 0.8 is silent; 0.1 is, so
// -0.7 steps again. The two directions keep separate track: LeftY steps up while LeftX is still
// held at -0.7. Negative Y means up.
TEST(Gamepad, TheLeftStickStepsTheMenuOncePerPush) {
    ControlState s;
    struct Step {
        PadAxis axis;
        float value;
        std::optional<Command> menu;
    };
    const Step steps[] = {
        {PadAxis::LeftX, 0.2f, std::nullopt},       {PadAxis::LeftX, 0.9f, Command::MenuRight},
        {PadAxis::LeftX, 1.0f, std::nullopt},       {PadAxis::LeftX, 0.4f, std::nullopt},
        {PadAxis::LeftX, 0.8f, std::nullopt},       {PadAxis::LeftX, 0.1f, std::nullopt},
        {PadAxis::LeftX, -0.7f, Command::MenuLeft}, {PadAxis::LeftY, -0.9f, Command::MenuUp},
        {PadAxis::LeftY, 0, std::nullopt},          {PadAxis::LeftY, 0.9f, Command::MenuDown},
        {PadAxis::RightTrigger, 1, std::nullopt},
    };
    for (const Step& st : steps)
        EXPECT_EQ(s.Axis(0, st.axis, st.value), st.menu) << int(st.axis) << " " << st.value;
}

// Input that is held leaves no release behind when its pad goes or the window loses focus, so it
// has to be cleared outright or the truck would drive on.
TEST(Gamepad, UnpluggingOrLosingFocusLetsGo) {
    ControlState s;
    // Inputs are kept by pad number, and removing pad 3 has to take both its trigger and its
    // button.
    s.Axis(3, PadAxis::RightTrigger, 1);
    s.ButtonDown(3, PadButton::A);
    s.RemovePad(3);
    EXPECT_FALSE(s.Drive().active());
    s.KeyDown(Key::W);
    // A key and a touch are held together, so the release has to cover both sources.
    s.SetTouch({.forward = 1, .steer = 1});
    s.ReleaseAll();
    EXPECT_FALSE(s.Drive().active());
    EXPECT_EQ(s.KeyDown(Key::P), Command::Pause);  // a fresh press after letting go
}

TEST(DeadZone, IsZeroInsideAndRisesToOne) {
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.1f, 0.15f), 0);
    // The edge itself still counts as inside.
    EXPECT_FLOAT_EQ(ApplyDeadZone(-0.15f, 0.15f), 0);
    EXPECT_FLOAT_EQ(ApplyDeadZone(1, 0.15f), 1);
    // Values beyond the range are held at full deflection.
    EXPECT_FLOAT_EQ(ApplyDeadZone(-2, 0.15f), -1);
    // (0.575 - 0.15) / (1 - 0.15) is 0.425 / 0.85, which is 0.5.
    EXPECT_NEAR(ApplyDeadZone(0.575f, 0.15f), 0.5f, 1e-6);
}

TEST(Pedals, PointersOnThePlacedScreenButtonsDrive) {
    PedalLayout layout = PedalLayout::Default();
    float x = 0;
    // Replaces the default places with known ones: areas start at x = 0, 200, 400 and are 100
    // wide, so x from 100 to 200 belongs to none.
    for (auto& a : layout.areas) {  // side by side, with gaps
        a.x = x, a.y = 0, a.w = 100, a.h = 100;
        x += 200;
    }
    auto centre = [&](Control c) {
        for (const auto& a : layout.areas)
            if (a.control == c) return Vec2(a.x + a.w / 2, a.y + a.h / 2);
        // Outside the placed areas, so a control missing from the layout shows up as a failed
        // check and not as a wrong press.
        return Vec2(-1, -1);
    };
    // In the first gap, halfway between two areas. A pointer here must add nothing, alone or
    // beside one that presses a pedal.
    const Vec2 between{150, 50};
    DriveIntent d = layout.Intent({centre(Control::Forward), centre(Control::SteerLeft)});
    EXPECT_FLOAT_EQ(d.forward, 1);
    EXPECT_FLOAT_EQ(d.steer, -1);
    d = layout.Intent({centre(Control::Back), between});
    EXPECT_FLOAT_EQ(d.back, 1);
    EXPECT_FLOAT_EQ(d.steer, 0);
    EXPECT_FALSE(layout.Intent({between}).active());
    ControlState s;
    // Touches take the same road as keys from here: through the control state and into the truck's
    // inputs.
    s.SetTouch(layout.Intent({centre(Control::SteerRight)}));
    EXPECT_FLOAT_EQ(ToDriveControls(s.Drive(), 0).steer, 1);
}

TEST(SdlMapping, NamesTheBoundKeysButtonsAndAxes) {
    struct {
        int sdl;
        // None for a key without a meaning here, such as F1, so the caller can ignore it.
        std::optional<Key> key;
    } keys[] = {{SDLK_w, Key::W},           {SDLK_UP, Key::Up},   {SDLK_SPACE, Key::Space},
                {SDLK_ESCAPE, Key::Escape}, {SDLK_F11, Key::F11}, {SDLK_c, Key::C},
                {SDLK_q, Key::Q},           {SDLK_7, Key::Num7},  {SDLK_LSHIFT, Key::Shift},
                {SDLK_F1, std::nullopt}};
    for (auto& k : keys) EXPECT_EQ(KeyFromSdl(k.sdl), k.key) << k.sdl;
    EXPECT_EQ(KeyFromSdl(SDLK_BACKSPACE), Key::Backspace);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_START), PadButton::Start);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_A), PadButton::A);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_UP), PadButton::DPadUp);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PadButton::DPadRight);
    EXPECT_EQ(PadButtonFromSdl(SDL_CONTROLLER_BUTTON_LEFTSTICK), std::nullopt);
    EXPECT_EQ(KeyFromSdl(SDLK_RETURN), Key::Enter);
    // Both Enter keys end up as one, so bindings need not tell them apart.
    EXPECT_EQ(KeyFromSdl(SDLK_KP_ENTER), Key::Enter);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), PadAxis::RightTrigger);
    EXPECT_EQ(PadAxisFromSdl(SDL_CONTROLLER_AXIS_RIGHTY), std::nullopt);
    EXPECT_FLOAT_EQ(AxisValueFromSdl(32767), 1);
    // The 16-bit range has one more step below zero than above. Dividing by 32767 alone would go
    // slightly past -1.
    EXPECT_FLOAT_EQ(AxisValueFromSdl(-32768), -1);
}

// A key given to an action comes first on it; one another action of the same kind had swaps with
// the key it replaces; the menus' own keys and F11 stay where they are.
TEST(Rebinding, TakesTheKeyAndSwapsWithTheActionThatHadIt) {
    struct Case {
        const char* what;
        Action action;
        Key key;
        // False when the binding is refused; both lists must then be as they were by default.
        bool bound;
        std::vector<Key> own;
        Action other;
        // The keys of the other action afterwards, which show whether it lost a key, received one
        // in exchange or was left alone.
        std::vector<Key> others;
    };
    // In a swap the old key lands where the taken one was. Horn has H and takes Down, the second
    // key of Brake, so Brake goes from S, Down to S, H. Actions of levels and menus do not
    // compete: Back and Pause can both hold Escape, and Camera taking Escape trades with Pause,
    // which ends up with P, C.
    const Case cases[] = {
        {"a free key", Action::Horn, Key::G, true, {Key::G}, Action::Radio, {Key::R}},
        {"a key of another action: swapped", Action::Horn, Key::R, true, {Key::R}, Action::Radio, {Key::H}},
        {"its own second key comes first",
         Action::Drive,
         Key::Up,
         true,
         {Key::Up, Key::W},
         Action::Brake,
         {Key::S, Key::Down}},
        {"the second key of another",
         Action::Horn,
         Key::Down,
         true,
         {Key::Down},
         Action::Brake,
         {Key::S, Key::H}},
        {"the menus' back shares Escape with the pause",
         Action::Back,
         Key::Q,
         true,
         {Key::Q},
         Action::Pause,
         {Key::P, Key::Escape}},
        {"a level action may take the menus' back key",
         Action::Camera,
         Key::Escape,
         true,
         {Key::Escape},
         Action::Pause,
         {Key::P, Key::C}},
        {"F11 stays fullscreen", Action::Horn, Key::F11, false, {Key::H}, Action::Radio, {Key::R}},
        {"the menus press with Enter",
         Action::Back,
         Key::Enter,
         false,
         {Key::Escape},
         Action::Pause,
         {Key::P, Key::Escape}},
    };
    for (const Case& c : cases) {
        // Fresh defaults for the row, so that one row's swap cannot reach the next.
        Bindings b = Bindings::Defaults();
        EXPECT_EQ(b.BindKey(c.action, c.key), c.bound) << c.what;
        EXPECT_EQ(b.KeysOf(c.action), c.own) << c.what;
        EXPECT_EQ(b.KeysOf(c.other), c.others) << c.what;
    }
    Bindings pads = Bindings::Defaults();
    // Names the action that would have to give up the button, without changing the bindings.
    EXPECT_EQ(pads.PadHolder(Action::Horn, PadButton::Y), Action::Radio);
    EXPECT_EQ(pads.PadHolder(Action::Back, PadButton::Y), std::nullopt);  // the menus' own
    ASSERT_TRUE(pads.BindPad(Action::Horn, PadButton::Y));
    // The same swap as with keys: Y goes to the horn, and the horn's B goes to the radio.
    EXPECT_EQ(pads.PadsOf(Action::Horn), std::vector<PadButton>{PadButton::Y});
    EXPECT_EQ(pads.PadsOf(Action::Radio), std::vector<PadButton>{PadButton::B});
    // A presses in the menus and cannot be given to another menu action.
    EXPECT_FALSE(pads.BindPad(Action::Back, PadButton::A));
}

TEST(Rebinding, TheKeysAndButtonsDoWhatTheBindingsSay) {
    Bindings b = Bindings::Defaults();
    b.BindKey(Action::Horn, Key::G);
    b.BindKey(Action::Drive, Key::I);
    b.BindKey(Action::Back, Key::Q);
    b.BindPad(Action::Camera, PadButton::RightShoulder);
    // Built after the bindings are changed, so the state works with the new table.
    ControlState s(b);
    EXPECT_EQ(s.KeyDown(Key::G), Command::HornOn);
    EXPECT_EQ(s.KeyUp(Key::G), Command::HornOff);
    EXPECT_EQ(s.KeyDown(Key::H), std::nullopt);
    s.KeyDown(Key::I);
    EXPECT_FLOAT_EQ(s.Drive().forward, 1);
    // Let go first, so that a forward of 0 below really shows that W no longer drives.
    s.KeyUp(Key::I);
    s.KeyDown(Key::W);
    EXPECT_FLOAT_EQ(s.Drive().forward, 0);
    EXPECT_EQ(s.ButtonDown(0, PadButton::RightShoulder), Command::CameraView);
    EXPECT_EQ(s.ButtonDown(0, PadButton::X), std::nullopt);
    EXPECT_EQ(MenuCommand(Key::Q, b), Command::MenuBack);
    // The back action has moved to Q, and Escape keeps no meaning in the menus of its own.
    EXPECT_EQ(MenuCommand(Key::Escape, b), std::nullopt);
    // The arrows of the menus are fixed, so this holds whatever the bindings are.
    EXPECT_EQ(MenuCommand(Key::Up, b), Command::MenuUp);
    EXPECT_EQ(s.KeyDown(Key::F11), Command::ToggleFullscreen);
}

TEST(Rebinding, SavedAsNamesAndReadBackOrLeftAtTheDefault) {
    Bindings b = Bindings::Defaults();
    // Names are joined by a space, in the order of the bindings, so the first key stays first
    // after reading back.
    EXPECT_EQ(b.KeysText(Action::Drive), "W Up");
    EXPECT_EQ(b.PadsText(Action::Drive), "");
    // This button's name has a space in it, which makes the round trip below a test of splitting
    // names correctly.
    b.BindPad(Action::Drive, PadButton::DPadUp);
    EXPECT_EQ(b.PadsText(Action::Drive), "D-pad up");
    Bindings read = Bindings::Defaults();
    // Goes over the complete list of actions, because the comparison afterwards covers the whole
    // table and not just the one changed.
    for (const ActionInfo& a : Actions()) {
        read.SetKeysText(a.action, b.KeysText(a.action));
        read.SetPadsText(a.action, b.PadsText(a.action));
    }
    EXPECT_EQ(read, b);
    // A text is taken as a whole or not at all: in "W Nope" the good first name does not count,
    // and Drive keeps W and Up. F11 is a real key but reserved, so it is refused as well.
    for (const char* broken : {"", "W Nope", "F11"}) {
        Bindings kept = Bindings::Defaults();
        kept.SetKeysText(Action::Drive, broken);
        EXPECT_EQ(kept.KeysOf(Action::Drive), Bindings::Defaults().KeysOf(Action::Drive)) << broken;
    }
}

TEST(Rebinding, TheDescriptionFollowsTheBindings) {
    const std::vector<BindingRow> rows = DescribeBindings(Bindings::Defaults());
    ASSERT_FALSE(rows.empty());
    // Worded for reading, with "or" between the keys, unlike the saved form "W Up".
    EXPECT_EQ(rows.front().keys, "W or Up");
    EXPECT_EQ(rows.front().does, "drive");
    Bindings b = Bindings::Defaults();
    b.BindKey(Action::Horn, Key::G);
    b.BindPad(Action::Horn, PadButton::LeftShoulder);
    const std::string text = BindingsText(b);
    // The key column is padded to a fixed width, so the two horn rows line up; a change of that
    // width breaks both searches.
    EXPECT_NE(text.find("    G                             horn\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Gamepad LB                    horn\n"), std::string::npos) << text;
    // The indent and the space after it limit the search to H standing as a key, so words
    // containing the letter do not match.
    EXPECT_EQ(text.find("    H "), std::string::npos) << text;
}

TEST(Steering, TheSensitivityScalesTheKeysRate) {
    // full lock at rest in kKeySteerSeconds at 100 %, two thirds of it at 150 %, twice it at 50 %
    EXPECT_FLOAT_EQ(KeySteering(0, 1, 0, kKeySteerSeconds / 1.5f, 1.5f), 1);
    // Half the sensitivity halves the rate, so the time for full lock reaches just 0.5.
    EXPECT_FLOAT_EQ(KeySteering(0, 1, 0, kKeySteerSeconds, 0.5f), 0.5f);
    // A factor of 1 is the plain rate: half the time, half the lock.
    EXPECT_FLOAT_EQ(KeySteering(0, 1, 0, kKeySteerSeconds / 2, 1), 0.5f);
}

}  // namespace
}  // namespace engine::input
