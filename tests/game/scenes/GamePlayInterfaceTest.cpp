// The driving interface of the real gameplay scene: the read-outs against what they measure, the
// count into the drive, when the on-screen driving controls show, and the outcome panels' texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adnet/Ads.h"
#include "adnet/Network.h"
#include "adnet/WorldLink.h"
#include "engine/core/Physics.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TextTween.h"
#include "game/level/DriveReadout.h"
#include "game/level/PlayerTrigger.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using scenes_test::GamePlay;

namespace {

// Hands back a reference into the live widget, or to a static fallback, so nothing dangles when
// the lookup fails. The fallback is a visible phrase rather than an empty string, so a check that
// expects "" still fails when the object or its Text is missing.
const std::string& TextOf(const GamePlay& p, const std::string& name) {
    static const std::string none = "(no such text)";
    GameObject* o = p.Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : none;
}

// A missing object counts as not shown, so only a true result proves that the name exists.
bool Shown(const GamePlay& p, const std::string& name) {
    GameObject* o = p.Find(name);
    return o && o->activeInHierarchy();
}

// The truck's speed as its body moves, along its nose.
float BodyKmh(const GamePlay& p) {
    auto* body = p.truck()->GetComponent<engine::Rigidbody>();
    // Projecting onto the nose drops sideways and vertical motion, and fabs makes reversing read
    // as a positive speed. The factor turns metres per second into km/h: 10 m/s gives 36.
    return std::fabs(glm::dot(body->velocity(), body->rotation() * engine::kForward)) * 3.6f;
}

// Samples the panel every two seconds of an autopilot run and compares it with values taken from
// the body, the controller and the road.
TEST(DriveInterface, TheReadoutsFollowTheTruckDownTheRoadToTheFinish) {
    GamePlay p(1);
    p.Start();
    p.t.Frame();
    // Looks the truck's place on the road up again at every call, so a reading is never left over
    // from an earlier frame.
    auto onRoad = [&p] { return game::TruckOnRoad(p.t.world()).value(); };
    ASSERT_TRUE(Shown(p, "FinishArrow")) << "the finish is further than the camera draws";
    EXPECT_LT(std::fabs(p.Find("FinishArrow")->GetComponent<engine::Image>()->rotation), 20);
    ASSERT_TRUE(game::StartDriveToFinish(p.t.world()));
    // Starting values that the first sample must beat: its distance lies below 1e9, and even a
    // driven share of 0 exceeds -1.
    float lastLeft = 1e9f, lastDriven = -1;
    bool movedFast = false, arrowHiddenNearTheFinish = false;
    // Completion and failure both end the loop, which is why isLevelCompleted is checked
    // separately afterwards.
    while (!p.ended()) {
        p.t.Advance(2);
        // The level can end inside the two-second step, and the driving read-outs are then no
        // longer compared.
        if (p.ended()) break;
        if (!Shown(p, "GamePlayPanel")) continue;  // the refuel panel stands in for a moment
        const float kmh = BodyKmh(p);
        movedFast = movedFast || kmh > 30;
        // The expected text comes from the game's own formatter fed with the body's speed, so this
        // checks the number behind the text and not its wording.
        EXPECT_EQ(TextOf(p, "Speedometer"), game::SpeedText(kmh));
        const engine::TruckController* truck = p.controller();
        EXPECT_EQ(TextOf(p, "Gear"), game::GearText(truck->gear(), kmh, truck->controls.throttle));
        const float left = onRoad().distanceToFinish();
        EXPECT_EQ(TextOf(p, "FinishDistance"), game::DistanceText(left));
        // The comparison is strict, so the truck has to gain ground between any two samples;
        // standing still for a whole step would fail here.
        EXPECT_LT(left, lastLeft);
        const float driven = p.Find("RoadProgress")->GetComponent<engine::Slider>()->value();
        EXPECT_FLOAT_EQ(driven, onRoad().driven());
        EXPECT_GT(driven, lastDriven);
        lastLeft = left;
        lastDriven = driven;
        // Assigned rather than accumulated, so the last sample under 150 decides: an arrow that
        // hides and then returns before the finish fails the test.
        if (left < 150) arrowHiddenNearTheFinish = !Shown(p, "FinishArrow");
    }
    EXPECT_TRUE(p.gm->isLevelCompleted);
    EXPECT_TRUE(movedFast);
    EXPECT_TRUE(arrowHiddenNearTheFinish);
    EXPECT_GT(lastDriven, 0.9f);
    EXPECT_LT(onRoad().distanceToFinish(), 10);
}

TEST(DriveInterface, TheGetReadyCountShowsEachTextInItsSecond) {
    GamePlay p(1);
    // Start() is not used here because it runs on until the game has started, which would skip the
    // count.
    p.gm->ObjectiveOKButton();
    const struct {
        double at;  // seconds after the objective's OK
        const char* text;
    } steps[] = {{0.5, ""},  {2.9, ""},    {3.1, "3"},   {3.9, "3"}, {4.1, "2"}, {5.1, "1"},
                 {5.9, "1"}, {6.1, "GO!"}, {6.9, "GO!"}, {7.1, ""},  {9, ""}};
    double now = 0;
    for (const auto& s : steps) {
        // The table holds absolute times while Advance takes a duration, so the step from 2.9 to
        // 3.1 advances 0.2 seconds.
        p.t.Advance(s.at - now);
        now = s.at;
        EXPECT_EQ(Shown(p, "GetReady"), *s.text != 0) << s.at;
        EXPECT_EQ(TextOf(p, "GetReady"), s.text) << s.at;
        // Control arrives with "GO!" and not after it: false at 5.9, true at 6.1 while the text is
        // still up.
        EXPECT_EQ(p.gm->isGameStarted, s.at > 6) << s.at;
    }
}

// A full-screen ad up over the level, as the network shows one.
std::shared_ptr<adnet::InterstitialAd> AdOnScreen(GamePlay& p) {
    adnet::Network& net = adnet::Install(p.t.world(), adnet::DeliveryPolicy::Manual());
    auto ad = std::make_shared<adnet::InterstitialAd>(net, "unit");
    ad->LoadAd(adnet::AdRequest::Builder().Build());
    // Under the manual policy the load is released here, before Show() is called.
    net.ReleaseAll();
    ad->Show();
    return ad;
}

TEST(DriveInterface, TheOnScreenDrivingControlsShowOnlyWhileThePlayerCanDrive) {
    struct Case {
        const char* phase;
        // Takes a freshly opened level to the phase under test.
        std::function<void(GamePlay&)> make;
        bool shown;
    };
    const Case cases[] = {
        {"objective", [](GamePlay&) {}, false},
        {"get-ready", [](GamePlay& p) { p.gm->ObjectiveOKButton(), p.t.Advance(4); }, false},
        {"driving", [](GamePlay& p) { p.Start(); }, true},
        {"refuel panel",
         [](GamePlay& p) {
             p.Start();
             auto* station = p.gm->fulePoint.front()->GetComponent<engine::Collider>();
             // Calling the trigger handler directly puts the truck at the station without driving
             // there.
             p.truck()->GetComponent<game::PlayerTrigger>()->OnTriggerEnter(*station);
             p.t.Frame();
             // A failed ASSERT leaves only this lambda, so the loop below checks HasFatalFailure
             // before going on.
             ASSERT_TRUE(Shown(p, "RefuelPanel"));
         },
         false},
        {"after the refuel panel",
         [](GamePlay& p) {
             p.Start();
             auto* station = p.gm->fulePoint.front()->GetComponent<engine::Collider>();
             p.truck()->GetComponent<game::PlayerTrigger>()->OnTriggerEnter(*station);
             // Same entry as the case above, but three seconds on, when the panel should have gone
             // and the controls be back.
             p.t.Advance(3);
         },
         true},
        {"finish cut-scene",
         [](GamePlay& p) {
             p.Start();
             GameObject* zone = p.t.Create("CutSceneFinish");
             zone->tag = "CRefule";
             p.truck()->GetComponent<game::PlayerTrigger>()->OnTriggerEnter(
                 *zone->AddComponent<engine::Collider>());
         },
         false},
        {"pause", [](GamePlay& p) { p.Start(), p.gm->PauseButton(); }, false},
        {"full-screen ad", [](GamePlay& p) { p.Start(), AdOnScreen(p); }, false},
        {"completed", [](GamePlay& p) { p.Start(), p.gm->LevelCompleted(); }, false},
        {"failed", [](GamePlay& p) { p.Start(), p.gm->InTheWater(); }, false},
    };
    for (const Case& c : cases) {
        GamePlay p(1);
        GameObject* control = p.t.Create("OnScreenControl");
        // The test's own object joins the manager's list before the phase is set up, so it goes
        // through the same switching as the real controls.
        p.gm->drivingControls.emplace_back(control);
        c.make(p);
        if (::testing::Test::HasFatalFailure()) return;
        // Gives the scene a frame to react to the phase before the controls are read.
        p.t.Frame();
        EXPECT_EQ(control->activeSelf(), c.shown) << c.phase;
        engine::input::PlayerInput& input = engine::input::PlayerInput::Of(p.t.world());
        engine::input::FrameInput nothing;
        input.Publish(nothing);
        EXPECT_EQ(input.showPedals, c.shown) << c.phase;
        // The listed controls, the pedals flag and the manager's own answer must agree in every
        // phase.
        EXPECT_EQ(p.gm->PlayerCanDrive(), c.shown) << c.phase;
    }
}

TEST(DriveInterface, TheFuelGaugeTurnsAmberThenRedAsTheTankEmpties) {
    enum Colour { Green, Amber, Red };
    const struct {
        // The pairs 51/49 and 21/19 bracket the two colour changes, at about 50 and 20.
        float fuel;
        Colour colour;
    } cases[] = {{200, Green}, {51, Green}, {49, Amber}, {21, Amber}, {19, Red}, {2, Red}};
    GamePlay p(1);
    p.Start();
    engine::Slider* gauge = p.Find("FuelGauge")->GetComponent<engine::Slider>();
    for (const auto& c : cases) {
        gauge->setValue(c.fuel);
        p.t.Frame();
        const engine::Vec4 fill = gauge->fillColor;
        // Sorts the fill by its channels, in this order: more green than red is Green, otherwise
        // enough green left is Amber, and the rest is Red. A fill with red 0.9 and green 0.6
        // counts as Amber; with green 0.2 it is Red.
        const Colour seen = fill.g > fill.r ? Green : fill.g > 0.45f ? Amber : Red;
        EXPECT_EQ(seen, c.colour) << c.fuel;
    }
}

TEST(OutcomePanels, TheCompletionPanelNamesTheLevelAndSumsThePayBesideTheCountUp) {
    GamePlay p(1);
    EXPECT_EQ(TextOf(p, "ObjectiveLevelName"), "Timber run");
    p.Start();
    p.gm->LevelCompleted();
    ASSERT_TRUE(p.t.RunUntil([&] { return Shown(p, "LevelCompletePanel"); }, 10));
    const game::GameManager& gm = *p.gm;
    EXPECT_EQ(gm.earning + gm.bonus, gm.finalScore);
    EXPECT_EQ(TextOf(p, "CompleteLevelName"), "Timber run");
    // Built from the manager's fields and not from fixed sums, so a change of pay in the level
    // content does not break the test.
    EXPECT_EQ(TextOf(p, "DeliveryText"), "Delivery " + std::to_string(gm.earning) + " $");
    EXPECT_EQ(TextOf(p, "TimeBonusText"), "Time bonus " + std::to_string(gm.bonus) + " $");
    EXPECT_EQ(TextOf(p, "TotalText"), "Total " + std::to_string(gm.finalScore) + " $");
    p.t.Advance(3);  // the score's count-up ends on the same total
    EXPECT_EQ(TextOf(p, "FinalScoreText"), " " + std::to_string(gm.finalScore));
}

TEST(OutcomePanels, TheFailurePanelNamesTheCauseUnderItsHeading) {
    struct Case {
        // Only labels the failure messages.
        const char* cause;
        std::function<void(GamePlay&)> make;
        const char* heading;
        const char* line;
    };
    // Texts are matched exactly, trailing spaces included. Time and fuel are set to the brink and
    // the running game is left to notice, while the water case calls the trigger handler.
    const Case cases[] = {
        {"time over", [](GamePlay& p) { p.gm->levelTime = -1; }, "Time's UP ! ", ""},
        {"fuel out", [](GamePlay& p) { p.gm->fuelConsumption->setValue(0.01f); }, "TRY AGAIN! ",
         "FUEL END! "},
        {"water",
         [](GamePlay& p) {
             GameObject* lake = p.t.Create("Lake");
             lake->tag = "water";
             p.truck()->GetComponent<game::PlayerTrigger>()->OnTriggerEnter(
                 *lake->AddComponent<engine::Collider>());
         },
         "TRY AGAIN! ", "IN THE WATER!"},
    };
    for (const Case& c : cases) {
        // A new scene for each cause, because the previous one ends with its level failed.
        GamePlay p(1);
        p.Start();
        c.make(p);
        ASSERT_TRUE(p.t.RunUntil([&] { return Shown(p, "LevelFailedPanel"); }, 10)) << c.cause;
        EXPECT_EQ(TextOf(p, "LevelFailedText"), c.heading) << c.cause;
        // For "time over" this expects an empty text, which also proves that no cause line from
        // another failure appears.
        EXPECT_EQ(TextOf(p, "FuelEndText"), c.line) << c.cause;
    }
}

}  // namespace
