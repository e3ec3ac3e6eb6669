// The player's input reaching the level through the World's PlayerInput, as the window publishes
// it: who drives the truck, the keys of the level, the pause when the window loses focus, and the
// engine's sound. Headless: each test publishes what a window would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "engine/core/Time.h"
#include "engine/input/PlayerInput.h"
#include "engine/vehicle/Autopilot.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/ads/Admob.h"
#include "game/ads/AdsOverlay.h"
#include "game/ads/AdsPluginScript.h"
#include "game/common/AudioControlls.h"
#include "game/level/EngineSound.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::input::Command;
using engine::input::DriveIntent;
using engine::input::FrameInput;
using engine::input::PlayerInput;
using scenes_test::GamePlay;

namespace {

// One frame's input as a window would publish it, with what is held and the commands pressed.
FrameInput Holding(DriveIntent drive, std::vector<Command> commands = {}) {
    FrameInput in;
    in.drive = drive;
    in.commands = std::move(commands);
    return in;
}

// on a stick, so the truck hears the steering as it is held
const DriveIntent kNothing{}, kForwardRight{1, 0, 1, 0, true};

// Publishing writes to the truck while something is held and once more on release; otherwise it
// leaves the controls to whoever set them last.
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
    // The rows run in order on one truck, because the release in the fourth only means something
    // after the holds before it. That release turns 0.5 into 0; the same empty input in the next
    // row leaves 0.5 standing.
    const Step steps[] = {
        {"untouched: another driver's throttle stays", 0.5f, kNothing, 0.5f, 0},
        {"held: the player drives", 0.5f, kForwardRight, 1, 1},
        {"still held", 0.5f, kForwardRight, 1, 1},
        {"let go: passed on once", 0.5f, kNothing, 0, 0},
        {"untouched again: another driver's throttle stays", 0.5f, kNothing, 0.5f, 0},
    };
    for (const Step& s : steps) {
        // Set again before each publish, or the value written by the step before would pass for
        // the other driver's.
        truck->controls.throttle = s.elsewhere;
        truck->controls.steer = 0;
        input.Publish(Holding(s.held));
        EXPECT_FLOAT_EQ(truck->controls.throttle, s.throttle) << s.what;
        EXPECT_FLOAT_EQ(truck->controls.steer, s.steer) << s.what;
        // The pedals show even with nothing held: they go with the level being played and not with
        // who is driving.
        EXPECT_TRUE(input.showPedals) << s.what;
    }
}

TEST(PlayerControls, TheAutopilotKeepsTheTruckUntilThePlayerTakesTheWheel) {
    GamePlay p(1);
    p.Start();
    const engine::Status started = game::StartDriveToFinish(p.t.world());
    ASSERT_TRUE(started) << started.error();
    // Gives the autopilot time to put its foot down; with a throttle of zero the takeover below
    // would prove nothing.
    p.t.Advance(2);
    PlayerInput& input = PlayerInput::Of(p.t.world());
    engine::TruckController* truck = p.controller();
    // A copy, so it keeps the pilot's values when the truck's own controls change.
    const engine::DriveControls pilot = truck->controls;
    ASSERT_GT(pilot.throttle, 0);
    // No frame runs between this publish and the checks, so the autopilot gets no chance to write
    // its values back and hide a change.
    input.Publish(Holding(kNothing));
    EXPECT_FLOAT_EQ(truck->controls.throttle, pilot.throttle);
    EXPECT_FLOAT_EQ(truck->controls.steer, pilot.steer);
    EXPECT_FLOAT_EQ(truck->controls.brake, pilot.brake);
    input.Publish(Holding({0, 0, -1, 1, true}));  // left on the stick, handbrake
    // The pilot's throttle was above zero, so a zero here shows that the player's input replaces
    // the whole set of controls and not only the ones in use.
    EXPECT_FLOAT_EQ(truck->controls.throttle, 0);
    EXPECT_FLOAT_EQ(truck->controls.steer, -1);
    EXPECT_FLOAT_EQ(truck->controls.handbrake, 1);
}

// Steering from a key moves a fixed amount per frame towards full lock or the centre, while a
// stick's value is passed on unchanged. The fifth value of the intent tells the two apart.
TEST(PlayerControls, KeysEaseTheSteeringInAndOutAndAStickSteersAsItIs) {
    GamePlay p(1);
    p.Start();
    PlayerInput& input = PlayerInput::Of(p.t.world());
    engine::TruckController* truck = p.controller();
    ASSERT_NE(truck, nullptr);
    // The change in steering over one frame of a sixtieth of a second, which ties the expected
    // values to the frame length.
    const float frame = 1.0f / 60, rise = frame / engine::input::kKeySteerSeconds,
                fall = frame / engine::input::kKeyCentreSeconds;
    const DriveIntent right{0, 0, 1, 0}, stick{0, 0, -0.4f, 0, true};
    struct Step {
        const char* what;
        DriveIntent held;
        int frames;
        float steer;  // afterwards; the truck's own when the player no longer steers
    };
    // Rows carry on from one another. Three frames of the key reach 3 * rise, one frame after
    // release takes off a single fall, and the next stops at exactly 0 instead of swinging to the
    // other side. Only then does the other driver's 0.25 survive.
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
            // Written before every publish, so 0.25 at the end means the player's input left the
            // steering alone, and any other value came from it.
            truck->controls.steer = 0.25f;  // someone else steering
            input.Publish(Holding(s.held));
            p.t.Frame();
        }
        EXPECT_NEAR(truck->controls.steer, s.steer, 1e-3) << s.what;
    }
}

// Each case spoils one condition for driving and expects both the throttle and the pedals to go
// with it.
TEST(PlayerControls, ThePlayerDrivesOnlyTheTruckInPlayOfALevelBeingPlayed) {
    struct Case {
        const char* what;
        // Applied after the level has started, to bring it into the state under test.
        std::function<void(GamePlay&)> make;
        std::vector<Command> commands;  // heard in the same frame, before the drivers
        bool drives;
    };
    // In the fourth case the level is still running when the input is published. The pause command
    // is heard first, so the throttle held in that same frame no longer reaches the truck.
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
        // A new level for each case, so flags set by one do not leak into the next.
        GamePlay p(1);
        p.Start();
        c.make(p);
        engine::TruckController* truck = p.controller();
        // Cleared after `make`, so a throttle found later can only come from the publish.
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
        // Empty means that nothing new has started; otherwise it is the first word of the clip's
        // name.
        std::string sounding;  // what the horn and radio's shared source plays afterwards
    };
    // The fifth case fixes the order within a frame: losing focus pauses first and P then toggles,
    // so the level ends up running. With the order reversed P would pause and the focus loss would
    // keep it paused.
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
        // Without Start() the level stays at its objective, where neither keys nor a focus loss
        // may do anything.
        if (c.state != State::Objective) p.Start();
        if (c.state == State::Paused) p.gm->PauseButton();
        if (c.state == State::Completed) p.gm->isLevelCompleted = true;
        engine::AudioSource* shared = game::AudioControlls::instance->horn.get();
        ASSERT_NE(shared, nullptr);
        // Horn and radio play through this one source, so the count tells a sound started by this
        // input from one that was already playing.
        const int playsBefore = shared->playCount();
        FrameInput in = Holding(kNothing, c.commands);
        in.focusLost = c.focusLost;
        PlayerInput::Of(p.t.world()).Publish(in);
        EXPECT_EQ(p.gm->isGamePaused, c.paused) << c.what;
        const bool sounding = shared->isPlaying() && shared->playCount() > playsBefore;
        EXPECT_EQ(sounding, !c.sounding.empty()) << c.what;
        if (sounding) {
            // rfind with position 0 is a prefix test. The added space makes it match a whole word,
            // so "Horn" must be followed by something more in the clip's name.
            EXPECT_EQ(shared->clip->name.rfind(c.sounding + " ", 0), 0u) << c.what;
        }
    }
}

// The pause keys, the gamepad's Start and a focus loss while the full-screen ad the objective's OK
// shows is up: the ad puts the time scale back when it closes, so nothing may pause under it.
TEST(PlayerControls, NoPauseReachesTheLevelWhileAFullScreenAdIsUp) {
    struct Case {
        const char* what;
        FrameInput during;  // published while the ad is up
        // A focus loss is remembered until the ad has gone, whereas key presses made under the ad
        // are dropped.
        bool pausedAfterClose;
    };
    FrameInput pause, focus, both;
    pause.commands = {Command::Pause};
    focus.focusLost = true;
    both.focusLost = true;
    both.commands = {Command::Pause, Command::Pause};
    const Case cases[] = {
        {"P or Start", pause, false},
        {"a focus loss: paused once the ad has closed", focus, true},
        {"a focus loss and presses: paused once the ad has closed", both, true},
    };
    for (const Case& c : cases) {
        GamePlay p(1);
        // With manual delivery the network's events wait for ReleaseAll(), so the test can stop
        // between an ad closing and the game hearing of it.
        adnet::Network& net = adnet::Install(p.t.world(), adnet::DeliveryPolicy::Manual());
        engine::GameObject* ads = p.t.Create("AdsManager");
        auto* facade = ads->AddComponent<game::ads::AdsPluginScript>();
        auto* admob = ads->AddComponent<game::ads::Admob>();
        p.t.Frame();
        // The components get a frame before initialisation is requested, and its outcome is
        // released and given another frame before an ad is shown.
        admob->RequestInit(0);
        net.ReleaseAll();
        p.t.Frame();
        facade->ShowInterstitial();  // the app-open ad's turn, none loaded: the objective's OK shows the
                                     // interstitial
        p.Start();
        ASSERT_TRUE(net.overlay()) << c.what;
        ASSERT_TRUE(game::ads::FullScreenAdUp(p.t.world()));
        PlayerInput& input = PlayerInput::Of(p.t.world());
        input.Publish(c.during);
        p.t.Frame();
        EXPECT_FALSE(p.gm->isGamePaused) << c.what << ": behind the ad";
        // The overlay goes at once, but the event that reports it is still held back, so the game
        // must go on treating the ad as up.
        net.CloseOverlay();
        EXPECT_TRUE(game::ads::FullScreenAdUp(p.t.world())) << "until its closing is heard";
        // An empty frame in that gap must not let the remembered focus loss through: the time
        // scale has yet to be put back, and doing so would undo the pause.
        input.Publish({});
        EXPECT_FALSE(p.gm->isGamePaused) << c.what << ": the ad is closing";
        net.ReleaseAll();
        p.t.Frame();  // the closing is heard: the time scale is put back
        EXPECT_FALSE(game::ads::FullScreenAdUp(p.t.world()));
        // Still 1 even after a focus loss, because the remembered pause waits for the next
        // published input.
        EXPECT_EQ(engine::Time::timeScale(), 1) << c.what;
        // Carries no command and no focus loss, so a pause after it comes from the one remembered.
        input.Publish({});
        p.t.Frame();
        EXPECT_EQ(p.gm->isGamePaused, c.pausedAfterClose) << c.what;
        if (!c.pausedAfterClose) {
            // Shows that the earlier press was dropped and not stored: a stored one would toggle
            // as well, and the two would cancel out.
            input.Publish(pause);  // the ad is gone: P pauses again
            p.t.Frame();
            EXPECT_TRUE(p.gm->isGamePaused) << c.what;
        }
        net.ReleaseAll();  // whatever the pause showed comes and goes; the level stays paused
        p.t.Frame();
        net.CloseOverlay();
        // Several rounds, so that events set off by earlier ones are delivered as well.
        for (int i = 0; i < 3; ++i) {
            net.ReleaseAll();
            p.t.Frame();
        }
        EXPECT_TRUE(p.gm->isGamePaused) << c.what;
        // Closing an ad shown over the pause has to restore the paused scale of 0 and not a
        // running 1.
        EXPECT_EQ(engine::Time::timeScale(), 0) << c.what << ": nothing runs behind the pause panel";
    }
}

// C on the keyboard, X on the gamepad: the truck camera's views in turn while the level is driven,
// the choice kept for the next level.
TEST(PlayerControls, TheCameraKeyCyclesTheViewsWhileDrivingAndTheNextLevelKeepsTheChoice) {
    using View = engine::ChaseCamera::View;
    enum class State { Objective, Playing, Paused };
    struct Step {
        const char* what;
        State state;
        View view;  // afterwards
    };
    // All rows share one level and build on each other. Heard presses go from Chase to FarChase to
    // Cab and round again, and a press that is not heard leaves the view where the row before put
    // it.
    const Step steps[] = {
        {"before the countdown ends: not heard", State::Objective, View::Chase},
        {"driving: far chase", State::Playing, View::FarChase},
        {"driving: cab", State::Playing, View::Cab},
        {"paused: not heard", State::Paused, View::Cab},
        {"driving: back to chase", State::Playing, View::Chase},
        {"driving: far chase again", State::Playing, View::FarChase},
    };
    GamePlay p(1);
    auto* chase = p.gm->truckCamera->GetComponent<engine::ChaseCamera>();
    PlayerInput& input = PlayerInput::Of(p.t.world());
    for (const Step& s : steps) {
        // The level is started only once, and the pause is switched only when it differs from what
        // the row asks for.
        if (s.state != State::Objective && !p.gm->isGameStarted) p.Start();
        if ((s.state == State::Paused) != p.gm->isGamePaused) {
            if (p.gm->isGamePaused)
                p.gm->ResumeButton();
            else
                p.gm->PauseButton();
        }
        input.Publish(Holding(kNothing, {Command::CameraView}));
        EXPECT_EQ(chase->view, s.view) << s.what;
        // Checked in every row, so an ignored key must not alter the saved choice either. Before
        // anything is saved the default of 0 stands for Chase.
        EXPECT_EQ(engine::Prefs().GetInt(game::keys::CameraView, 0), int(s.view)) << s.what;
    }
    // Reloads the scene with level 2 saved and reads the camera through GameManager::instance,
    // since `p.gm` and `chase` were taken from the scene before the reload.
    auto nextLevel = [&p] {
        engine::Prefs().SetInt(game::keys::Level, 2);
        p.t->LoadSceneNow(0);
        p.t.Frame();
        return game::GameManager::instance->truckCamera->GetComponent<engine::ChaseCamera>()->view;
    };
    // The last row left the far chase view, which the new level must pick up from the saved
    // choice.
    EXPECT_EQ(nextLevel(), View::FarChase);
    engine::Prefs().SetInt(game::keys::CameraView, 7);  // not a view: the chase view
    EXPECT_EQ(nextLevel(), View::Chase);
}

// The sound has no source until the truck is out, then copies pitch and volume from the truck's
// controller, and falls silent when the truck is switched off.
TEST(PlayerControls, TheEngineLoopFollowsTheTruckInPlay) {
    GamePlay p(1);
    engine::GameObject* o = p.Find("EngineSound");
    ASSERT_NE(o, nullptr);
    auto* sound = o->GetComponent<game::EngineSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->source(), nullptr);  // nothing to hear before the truck is out
    p.Start();
    // A second at full throttle lifts the pitch above 1, so the comparison is not between two
    // resting values.
    p.controller()->controls.throttle = 1;
    p.t.Advance(1);
    engine::AudioSource* loop = sound->source();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->pitch, p.controller()->enginePitch());
    EXPECT_FLOAT_EQ(loop->volume, p.controller()->engineSoundVolume());
    EXPECT_GT(loop->pitch, 1);
    // The sound sits on an object of its own, found by name above, so it has to notice the truck
    // going and stop the loop itself.
    p.truck()->SetActive(false);
    p.t.Frame();
    EXPECT_FALSE(loop->isPlaying());
}

}  // namespace
