// The player's input reaching the level through the World's PlayerInput, as the window publishes
// it: who drives the truck, the keys of the level, the pause when the window loses focus, and the
// engine's sound. Headless: each test publishes what a window would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/PlayerInput.h"
#include "engine/vehicle/Autopilot.h"
#include "game/common/AudioControlls.h"
#include "game/level/EngineSound.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::input::Command;
using engine::input::DriveIntent;
using engine::input::FrameInput;
using engine::input::PlayerInput;
using scenes_test::GamePlay;

namespace {

FrameInput Holding(DriveIntent drive, std::vector<Command> commands = {}) {
    FrameInput in;
    in.drive = drive;
    in.commands = std::move(commands);
    return in;
}

// on a stick, so the truck hears the steering as it is held
const DriveIntent kNothing{}, kForwardRight{1, 0, 1, 0, true};

TEST(PlayerControls, UntouchedControlsLeaveTheTruckAloneAndLettingGoIsPassedOnOnce) {
    GamePlay p(1);
    p.Start();
    PlayerInput& input = PlayerInput::Of(p.t.world());
    engine::TruckController* truck = p.controller();
    ASSERT_NE(truck, nullptr);
    struct Step {
        const char* what;
        float elsewhere;  // the throttle someone else (the autopilot, a scenario) set before
        DriveIntent held;
        float throttle, steer;
    };
    const Step steps[] = {
        {"untouched: another driver's throttle stays", 0.5f, kNothing, 0.5f, 0},
        {"held: the player drives", 0.5f, kForwardRight, 1, 1},
        {"still held", 0.5f, kForwardRight, 1, 1},
        {"let go: passed on once", 0.5f, kNothing, 0, 0},
        {"untouched again: another driver's throttle stays", 0.5f, kNothing, 0.5f, 0},
    };
    for (const Step& s : steps) {
        truck->controls.throttle = s.elsewhere;
        truck->controls.steer = 0;
        input.Publish(Holding(s.held));
        EXPECT_FLOAT_EQ(truck->controls.throttle, s.throttle) << s.what;
        EXPECT_FLOAT_EQ(truck->controls.steer, s.steer) << s.what;
        EXPECT_TRUE(input.showPedals) << s.what;
    }
}

TEST(PlayerControls, TheAutopilotKeepsTheTruckUntilThePlayerTakesTheWheel) {
    GamePlay p(1);
    p.Start();
    const engine::Status started = game::StartDriveToFinish(p.t.world());
    ASSERT_TRUE(started) << started.error();
    p.t.Advance(2);
    PlayerInput& input = PlayerInput::Of(p.t.world());
    engine::TruckController* truck = p.controller();
    const engine::DriveControls pilot = truck->controls;
    ASSERT_GT(pilot.throttle, 0);
    input.Publish(Holding(kNothing));
    EXPECT_FLOAT_EQ(truck->controls.throttle, pilot.throttle);
    EXPECT_FLOAT_EQ(truck->controls.steer, pilot.steer);
    EXPECT_FLOAT_EQ(truck->controls.brake, pilot.brake);
    input.Publish(Holding({0, 0, -1, 1, true}));  // left on the stick, handbrake
    EXPECT_FLOAT_EQ(truck->controls.throttle, 0);
    EXPECT_FLOAT_EQ(truck->controls.steer, -1);
    EXPECT_FLOAT_EQ(truck->controls.handbrake, 1);
}

TEST(PlayerControls, KeysEaseTheSteeringInAndOutAndAStickSteersAsItIs) {
    GamePlay p(1);
    p.Start();
    PlayerInput& input = PlayerInput::Of(p.t.world());
    engine::TruckController* truck = p.controller();
    ASSERT_NE(truck, nullptr);
    const float frame = 1.0f / 60, rise = frame / engine::input::kKeySteerSeconds,
                fall = frame / engine::input::kKeyCentreSeconds;
    const DriveIntent right{0, 0, 1, 0}, stick{0, 0, -0.4f, 0, true};
    struct Step {
        const char* what;
        DriveIntent held;
        int frames;
        float steer;  // afterwards; the truck's own when the player no longer steers
    };
    const Step steps[] = {
        {"a key, the first frame", right, 1, rise},
        {"a key, held on", right, 2, 3 * rise},
        {"let go: easing back", kNothing, 1, 3 * rise - fall},
        {"let go: centred", kNothing, 1, 0},
        {"centred: no longer steered by the player", kNothing, 1, 0.25f},
        {"a key again", right, 3, 3 * rise},
        {"the stick: as it is held", stick, 1, -0.4f},
        {"let go of the stick: centred at once", kNothing, 1, 0},
        {"keys after the stick: eased from the centre", right, 1, rise},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) {
            truck->controls.steer = 0.25f;  // someone else steering
            input.Publish(Holding(s.held));
            p.t.Frame();
        }
        EXPECT_NEAR(truck->controls.steer, s.steer, 1e-3) << s.what;
    }
}

TEST(PlayerControls, ThePlayerDrivesOnlyTheTruckInPlayOfALevelBeingPlayed) {
    struct Case {
        const char* what;
        std::function<void(GamePlay&)> make;
        std::vector<Command> commands;  // heard in the same frame, before the drivers
        bool drives;
    };
    const Case cases[] = {
        {"a level being played", [](GamePlay&) {}, {}, true},
        {"before the countdown ends", [](GamePlay& p) { p.gm->isGameStarted = false; }, {}, false},
        {"paused", [](GamePlay& p) { p.gm->PauseButton(); }, {}, false},
        {"paused by a key in the same frame", [](GamePlay&) {}, {Command::Pause}, false},
        {"a completed level", [](GamePlay& p) { p.gm->isLevelCompleted = true; }, {}, false},
        {"a failed level", [](GamePlay& p) { p.gm->isLevelFailed = true; }, {}, false},
        {"the control switch off", [](GamePlay& p) { p.controller()->controlSwitch = false; }, {}, false},
    };
    for (const Case& c : cases) {
        GamePlay p(1);
        p.Start();
        c.make(p);
        engine::TruckController* truck = p.controller();
        truck->controls = {};
        PlayerInput& input = PlayerInput::Of(p.t.world());
        input.Publish(Holding(kForwardRight, c.commands));
        EXPECT_FLOAT_EQ(truck->controls.throttle, c.drives ? 1 : 0) << c.what;
        EXPECT_EQ(input.showPedals, c.drives) << c.what;
    }
}

TEST(PlayerControls, KeysAndLosingFocusReachTheLevelBeingPlayed) {
    enum class State { Objective, Playing, Paused, Completed };
    struct Case {
        const char* what;
        State state;
        std::vector<Command> commands;
        bool focusLost;
        bool paused;           // afterwards
        std::string sounding;  // what the horn and radio's shared source plays afterwards
    };
    const Case cases[] = {
        {"P pauses", State::Playing, {Command::Pause}, false, true, ""},
        {"P resumes", State::Paused, {Command::Pause}, false, false, ""},
        {"losing focus pauses", State::Playing, {}, true, true, ""},
        {"losing focus keeps a pause", State::Paused, {}, true, true, ""},
        {"losing focus, then P in the same frame", State::Playing, {Command::Pause}, true, false, ""},
        {"the horn sounds", State::Playing, {Command::HornOn}, false, false, "Horn"},
        {"the horn stops", State::Playing, {Command::HornOn, Command::HornOff}, false, false, ""},
        {"no horn while paused", State::Paused, {Command::HornOn}, false, true, ""},
        {"the radio plays", State::Playing, {Command::Radio}, false, false, "Radio"},
        {"no radio while paused", State::Paused, {Command::Radio}, false, true, ""},
        {"nothing before the level starts",
         State::Objective,
         {Command::Pause, Command::HornOn},
         true,
         false,
         ""},
        {"nothing once the level is over",
         State::Completed,
         {Command::Pause, Command::Radio},
         true,
         false,
         ""},
    };
    for (const Case& c : cases) {
        GamePlay p(1);
        if (c.state != State::Objective) p.Start();
        if (c.state == State::Paused) p.gm->PauseButton();
        if (c.state == State::Completed) p.gm->isLevelCompleted = true;
        engine::AudioSource* shared = game::AudioControlls::instance->horn.get();
        ASSERT_NE(shared, nullptr);
        const int playsBefore = shared->playCount();
        FrameInput in = Holding(kNothing, c.commands);
        in.focusLost = c.focusLost;
        PlayerInput::Of(p.t.world()).Publish(in);
        EXPECT_EQ(p.gm->isGamePaused, c.paused) << c.what;
        const bool sounding = shared->isPlaying() && shared->playCount() > playsBefore;
        EXPECT_EQ(sounding, !c.sounding.empty()) << c.what;
        if (sounding) {
            EXPECT_EQ(shared->clip->name.rfind(c.sounding + " ", 0), 0u) << c.what;
        }
    }
}

TEST(PlayerControls, TheEngineLoopFollowsTheTruckInPlay) {
    GamePlay p(1);
    engine::GameObject* o = p.Find("EngineSound");
    ASSERT_NE(o, nullptr);
    auto* sound = o->GetComponent<game::EngineSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->source(), nullptr);  // nothing to hear before the truck is out
    p.Start();
    p.controller()->controls.throttle = 1;
    p.t.Advance(1);
    engine::AudioSource* loop = sound->source();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->pitch, p.controller()->enginePitch());
    EXPECT_FLOAT_EQ(loop->volume, p.controller()->engineSoundVolume());
    EXPECT_GT(loop->pitch, 1);
    p.truck()->SetActive(false);
    p.t.Frame();
    EXPECT_FALSE(loop->isPlaying());
}

}  // namespace
