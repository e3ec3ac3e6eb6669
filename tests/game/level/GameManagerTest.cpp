/*
 * Takes GameManager through the life of a level: start, countdown and fuel, pause, completion or
 * failure, leaving the scene, and cargo. A fixture builds the scene, StartDriving or
 * ConfirmObjective brings it to the wanted phase, and the test then sets fields or presses buttons
 * and steps frames by hand. Many delays are checked to the exact frame, so the order of steps
 * within a frame matters. Preferences, the clock's scale, the listener's volume and the random
 * generator are reached through static calls, so tests set them only after their fixture exists.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "LevelFixture.h"
#include "OutcomeFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/locale/Locale.h"
#include "engine/tween/TextTween.h"

using engine::Prefs;
using engine::Time;
using game::GameManager;
namespace keys = game::keys;

namespace {

void ExpectPose(const engine::GameObject& obj, const engine::GameObject& pose) {
    const engine::Vec3 p = obj.transform().position(), want = pose.transform().position();
    EXPECT_NEAR(p.x, want.x, 1e-4);
    EXPECT_NEAR(p.y, want.y, 1e-4);
    EXPECT_NEAR(p.z, want.z, 1e-4);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 for
    // equal poses.
    EXPECT_NEAR(std::abs(glm::dot(obj.transform().rotation(), pose.transform().rotation())), 1, 1e-5);
}

}  // namespace

TEST(LevelStart, ShowsTheObjectiveAndPreparesTheChosenLevelAndTruck) {
    // The saved level counts from 1 and the saved truck from 0, so level 2 becomes index 1 while
    // truck 1 stays 1.
    LevelFixture f({.level = 2, .truck = 1});
    // An unusual scale set before the first frame, so the check further down shows that the start
    // leaves the clock alone.
    Time::setTimeScale(0.5f);
    f.t.Frame();
    GameManager& gm = *f.gm;
    EXPECT_EQ(GameManager::instance.get(), &gm);
    EXPECT_EQ(gm.currentLevelNo, 1);
    EXPECT_EQ(gm.currenttruckNo, 1);
    EXPECT_FALSE(gm.gamePlayPanel->activeSelf());
    EXPECT_TRUE(gm.objectivePanel->activeSelf());
    // The objective goes to the typewriter effect as its full text, so the test looks there and
    // not at the text on show.
    EXPECT_EQ(gm.objectiveText->gameObject().GetComponent<game::TypeWriterTextEffects>()->fullText,
              "Objective 2");
    EXPECT_EQ(gm.activetruck.get(), f.trucks[1]);
    EXPECT_FALSE(f.trucks[1]->activeSelf());
    // The truck is already moved to the level's spawn point while it is still switched off.
    ExpectPose(*f.trucks[1], *f.spawns[1]);
    EXPECT_FALSE(f.levelRoots[0]->activeSelf());
    EXPECT_TRUE(f.levelRoots[1]->activeSelf());
    EXPECT_EQ(gm.levelTime, 90.5f);
    EXPECT_EQ(f.timer->text, "90.5");
    EXPECT_TRUE(f.finishes[1]->GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(f.truck(1)->controlSwitch);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(f.t.Log().empty());
}

TEST(LevelStart, SavedIndexesOutsideTheSceneFallBackToTheNearestWithOneLogLine) {
    struct Case {
        // The values as saved: the level counted from 1, the truck from 0. The two members below
        // are the indexes they lead to, both from 0.
        int level, truck;
        int levelNo, truckNo;
        std::vector<std::string> log;
    };
    // The scene has two levels and two trucks, so a saved level 7 becomes index 1 and truck 5
    // becomes truck 1. The log counts levels from 1 as the player does. The last row has valid
    // values and must log nothing.
    const Case cases[] = {
        {0, 0, 0, 0, {"level 0 is not in this scene: playing level 1"}},  // never chosen: the default 0
        {7, 0, 1, 0, {"level 7 is not in this scene: playing level 2"}},
        {1, 5, 0, 1, {"truck 5 is not in this scene: playing truck 1"}},
        {-3,
         -1,
         0,
         0,
         {"level -3 is not in this scene: playing level 1",
          "truck -1 is not in this scene: playing truck 0"}},
        {2, 1, 1, 1, {}},
    };
    for (const Case& c : cases) {
        LevelFixture f({.level = c.level, .truck = c.truck});
        f.t.Frame();
        EXPECT_EQ(f.gm->currentLevelNo, c.levelNo) << c.level;
        EXPECT_EQ(f.gm->currenttruckNo, c.truckNo) << c.truck;
        EXPECT_EQ(f.t.Log(), c.log);
        EXPECT_EQ(f.gm->activetruck.get(), f.trucks[c.truckNo]);
        EXPECT_TRUE(f.levelRoots[c.levelNo]->activeSelf());
    }
}

TEST(LevelStart, TimeShowsAsTheDefaultFloatText) {
    // Shows the fewest digits that still name the same float. 123456789 is held as 123456792, and
    // the digits 12345679 are enough for that, so it reads 123456790. Exponents begin at 1E+09 and
    // below 0.0001, with at least two digits.
    const std::pair<float, const char*> cases[] = {{90, "90"},
                                                   {90.5f, "90.5"},
                                                   {0.1f, "0.1"},
                                                   {125.75f, "125.75"},
                                                   {0, "0"},
                                                   {-3.5f, "-3.5"},
                                                   {1e20f, "1E+20"},
                                                   {0.0001f, "0.0001"},
                                                   {1e-5f, "1E-05"},
                                                   {1e-6f, "1E-06"},
                                                   {123456789, "123456790"},
                                                   {1e9f, "1E+09"},
                                                   {1.5e10f, "1.5E+10"}};
    for (auto [value, text] : cases) EXPECT_EQ(game::FloatText(value), text) << value;
    EXPECT_EQ(game::FloatText(90.5f, ","), "90,5");
    EXPECT_EQ(game::FloatText(0.0001f, ","), "0,0001");
    EXPECT_EQ(engine::Locale::FromName("de_DE").decimalSeparator(), ",");
    EXPECT_EQ(engine::Locale::FromName("en_US").decimalSeparator(), ".");
}

TEST(Countdown, ShowsMinutesAndSecondsFromSixtyAndPlainSecondsBelow) {
    // Seconds are cut down, not rounded: 125.7 is 2 minutes and 5 seconds. From 60 up they are
    // padded to two digits; below that the other form has spaces around the colon and one behind,
    // and no padding, so 9.5 reads "0 : 9 ".
    const std::pair<float, const char*> cases[] = {{125.7f, "2:05"},   {60.0f, "1:00"},  {59.99f, "0 : 59 "},
                                                   {45.2f, "0 : 45 "}, {9.5f, "0 : 9 "}, {600, "10:00"}};
    for (auto [left, text] : cases) {
        LevelFixture f({.frameStep = 0.0625});  // a step a float holds exactly, under the frame cap
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        // One step is added because the frame takes it off before it writes the text. For 60 the
        // sum is exact, so the display is tested on the limit itself.
        f.gm->levelTime = left + 0.0625f;
        f.t.Frame();
        EXPECT_EQ(f.timer->text, text) << left;
    }
}

TEST(Countdown, EndsTheLevelOnTheFrameAfterItGoesBelowZero) {
    LevelFixture f({.frameStep = 0.0625});
    f.t.Frame();
    f.gm->isGameStarted = f.gm->isTimerOn = true;
    // Traced by frame: the first leaves 0, which still counts as time, the second goes to -0.0625,
    // and the third finds the time below zero and ends the level without taking off another step.
    f.gm->levelTime = 0.0625f;
    f.t.Frame();
    EXPECT_EQ(f.gm->levelTime, 0);  // exactly 0 still counts as time left
    EXPECT_EQ(f.timer->text, "0 : 0 ");
    f.t.Frame();
    EXPECT_EQ(f.gm->levelTime, -0.0625f);
    // The display stops at zero although the time itself is negative by now.
    EXPECT_EQ(f.timer->text, "0 : 0 ");
    EXPECT_EQ(f.gm->timeOvers, 0);
    f.t.Frame();
    EXPECT_EQ(f.gm->timeOvers, 1);
    EXPECT_EQ(f.gm->levelTime, -0.0625f);
    EXPECT_EQ(f.timer->text, "0 : 0 ");
}

TEST(Countdown, StandsStillUnlessDrivingWithNothingHoldingIt) {
    struct Case {
        const char* name;
        void (*set)(GameManager&);
    };
    // Each row breaks one of the conditions for the clock to run. isFuel is among them: while it
    // is set, neither time nor fuel goes down.
    const Case cases[] = {
        {"not started", [](GameManager& g) { g.isGameStarted = false; }},
        {"timer off", [](GameManager& g) { g.isTimerOn = false; }},
        {"paused", [](GameManager& g) { g.isGamePaused = true; }},
        {"completed", [](GameManager& g) { g.isLevelCompleted = true; }},
        {"failed", [](GameManager& g) { g.isLevelFailed = true; }},
        {"cut-scene finish", [](GameManager& g) { g.isFuel = true; }},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        // Has to follow the line that sets the running flags, or the first two cases would be
        // switched on again.
        c.set(*f.gm);
        f.t.Frame(10);
        EXPECT_EQ(f.gm->levelTime, 90) << c.name;
        EXPECT_EQ(f.fuel->value(), 200) << c.name;
    }
}

TEST(Fuel, DropsAFixedAmountPerFrameWhateverTheFrameRate) {
    // Each frame costs 0.03 whatever its length, so 100 frames take 3 from the full 200. The
    // tolerance below covers the rounding of a hundred float subtractions.
    for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        LevelFixture f({.frameStep = step});
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        f.t.Frame(100);
        EXPECT_NEAR(f.fuel->value(), 197, 1e-3) << step;
    }
}

TEST(Fuel, WarnsAtTwentyOrLess) {
    // Chosen so that one frame's use lands exactly on 20, which the assertion below confirms for
    // float arithmetic. The next value, 20.04, ends at about 20.01 and must not warn.
    const float exactlyTwentyAfterOneFrame = 20.0f + 0.03f;
    ASSERT_EQ(exactlyTwentyAfterOneFrame - 0.03f, 20.0f);
    const std::pair<float, bool> cases[] = {{exactlyTwentyAfterOneFrame, true}, {20.04f, false}, {5, true}};
    for (auto [before, warned] : cases) {
        LevelFixture f;
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        f.fuel->setValue(before);
        f.t.Frame();
        EXPECT_EQ(f.gm->fuellow->activeSelf(), warned) << before;
    }
}

TEST(Fuel, AnEmptyTankEndsTheLevelThroughTheGaugeClamp) {
    LevelFixture f;
    f.StartDriving();
    f.fuel->setValue(0.05f);
    f.t.Frame();
    EXPECT_EQ(f.gm->levelFails, 0);  // 0.02 left
    EXPECT_TRUE(f.truck(0)->controlSwitch);
    f.t.Frame();  // 0.02 - 0.03 is stored as the minimum
    EXPECT_EQ(f.fuel->value(), 0);
    // The level ends because the stored value is 0. The subtraction gave about -0.01, and the
    // gauge raised that to its minimum.
    EXPECT_EQ(f.gm->levelFails, 1);
    EXPECT_FALSE(f.truck(0)->controlSwitch);
    EXPECT_EQ(f.gm->fuelEndText->text, "FUEL END! ");
}

TEST(Fuel, AGaugeThatCannotReachZeroNeverEnds) {
    LevelFixture f;
    f.t.Frame();
    f.gm->isGameStarted = f.gm->isTimerOn = true;
    // With a minimum of 1 the gauge is held there: from 1.5 it arrives after 17 frames and the
    // remaining frames change nothing. The tank counts as empty at 0, which this gauge cannot
    // show, so the level goes on with the warning lit.
    f.fuel->SetRange(1, 200);
    f.fuel->setValue(1.5f);
    f.t.Frame(200);
    EXPECT_EQ(f.fuel->value(), 1);
    EXPECT_EQ(f.gm->levelFails, 0);
    EXPECT_TRUE(f.gm->fuellow->activeSelf());
}

TEST(Objective, ConfirmingSpawnsTheTruckAndSixSecondsLaterGivesControl) {
    // Whatever the clock's scale was, confirming sets it to 1. At a scale of 0 the wait that
    // follows would never end.
    for (float scaleBefore : {0.0f, 0.5f, 1.0f, 3.0f}) {
        LevelFixture f({.level = 1, .truck = 1});
        f.t.Frame();
        Time::setTimeScale(scaleBefore);
        f.gm->ObjectiveOKButton();
        EXPECT_EQ(Time::timeScale(), 1) << scaleBefore;
        EXPECT_FALSE(f.gm->objectivePanel->activeSelf());
        EXPECT_TRUE(f.trucks[1]->activeSelf());
        // The spawn point goes with the level and not with the truck: truck 1 stands at the first
        // spawn because level 1 was chosen.
        ExpectPose(*f.trucks[1], *f.spawns[0]);
        EXPECT_EQ(f.chase->target.get(), f.truck(1));
        EXPECT_FALSE(f.gm->isGameStarted);
        EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
        EXPECT_FALSE(f.truck(1)->controlSwitch);
    }
}

TEST(Objective, TheSixSecondWaitIsGameTimeAndStandsStillWhilePaused) {
    // 0.0625 s is exact in binary, so six seconds are exactly 96 frames and the last one can be
    // checked on its own.
    LevelFixture f({.frameStep = 0.0625});
    f.ConfirmObjective(3);
    Time::setTimeScale(0);
    f.t.Advance(20);
    EXPECT_FALSE(f.gm->isGameStarted);
    Time::setTimeScale(1);
    // 3 s before the stop and 2.9375 s now make 5.9375 s, one frame short of six. The 20 s at
    // scale 0 add nothing.
    f.t.Advance(2.9375);
    EXPECT_FALSE(f.gm->isGameStarted);
    EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
    f.t.Frame();
    EXPECT_TRUE(f.gm->isGameStarted);
    EXPECT_TRUE(f.gm->isTimerOn);
    EXPECT_TRUE(f.gm->gamePlayPanel->activeSelf());
    EXPECT_TRUE(f.truck(0)->controlSwitch);
}

TEST(Objective, StartGamePlayGivesControlAtOnceWithoutTouchingPanels) {
    LevelFixture f;
    f.t.Frame();
    // Switched off by hand, so the check below can pass only if StartGamePlay switches it on.
    f.gm->truckCamera->SetActive(false);
    f.gm->StartGamePlay();
    EXPECT_TRUE(f.gm->truckCamera->activeSelf());
    EXPECT_TRUE(f.gm->isGameStarted);
    EXPECT_TRUE(f.gm->isTimerOn);
    EXPECT_TRUE(f.truck(0)->controlSwitch);
    // The panels stay as the first frame left them. Swapping them is part of confirming and of the
    // wait, so code that calls StartGamePlay directly must do it itself.
    EXPECT_TRUE(f.gm->objectivePanel->activeSelf());
    EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
}

TEST(Pause, PausesOnlyWhileDriving) {
    struct Case {
        const char* name;
        void (*before)(LevelFixture&);
    };
    // Each row brings the level into a state in which the pause button must do nothing, not even
    // click.
    const Case ignored[] = {
        {"objective shown", [](LevelFixture& f) { f.t.Frame(); }},
        {"waiting six seconds", [](LevelFixture& f) { f.ConfirmObjective(3); }},
        {"completed",
         [](LevelFixture& f) {
             f.StartDriving();
             f.gm->isLevelCompleted = true;
         }},
        {"failed",
         [](LevelFixture& f) {
             f.StartDriving();
             f.gm->isLevelFailed = true;
         }},
        {"already paused",
         [](LevelFixture& f) {
             f.StartDriving();
             f.gm->PauseButton();
         }},
    };
    for (const Case& c : ignored) {
        LevelFixture f;
        c.before(f);
        const int clicks = f.click->playCount();
        // Read before the second press, because one of the cases is already paused and must stay
        // so.
        const bool paused = f.gm->isGamePaused;
        const float scale = Time::timeScale();
        f.gm->PauseButton();
        EXPECT_EQ(f.click->playCount(), clicks) << c.name;
        EXPECT_EQ(f.gm->isGamePaused, paused) << c.name;
        EXPECT_EQ(Time::timeScale(), scale) << c.name;
        EXPECT_EQ(f.gm->pausePanel->activeSelf(), paused) << c.name;
    }

    LevelFixture f;
    f.StartDriving();
    f.gm->PauseButton();
    EXPECT_EQ(f.click->playCount(), 1);
    EXPECT_TRUE(f.gm->isGamePaused);
    EXPECT_TRUE(f.gm->pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    // A pause silences everything through the listener, not source by source, so resuming has to
    // set this volume again.
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    const float left = f.gm->levelTime;
    f.t.Frame(30);
    EXPECT_EQ(f.gm->levelTime, left);
}

TEST(Pause, ResumeWorksWithoutAPause) {
    LevelFixture f;
    f.t.Frame();
    // Scale, volume and panel are set by hand while isGamePaused stays false, so resuming must not
    // depend on that flag.
    Time::setTimeScale(0);
    engine::AudioListener::setVolume(0.25f);
    f.gm->pausePanel->SetActive(true);
    f.gm->ResumeButton();
    EXPECT_FALSE(f.gm->pausePanel->activeSelf());
    EXPECT_FALSE(f.gm->isGamePaused);
    EXPECT_EQ(Time::timeScale(), 1);
    // Resuming sets full volume and does not go back to the 0.25 from before.
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(f.click->playCount(), 1);
}

TEST(Pause, ResumeLetsTheCountdownRunAgain) {
    LevelFixture f;
    f.StartDriving();
    f.gm->PauseButton();
    f.gm->ResumeButton();
    const float left = f.gm->levelTime;
    f.t.Frame();
    EXPECT_LT(f.gm->levelTime, left);
    // One click for the pause and one for the resume.
    EXPECT_EQ(f.click->playCount(), 2);
}

TEST(Leaving, RestartReloadsTheActiveSceneByBuildIndexWithTheClockRunning) {
    struct Case {
        bool restart;
        int scene;
    };
    for (Case c : {Case{true, 2}, Case{false, 0}}) {
        engine::testing::TestWorld t;
        // Counts the builds of all three scenes. The first load makes it 1, so 2 means that the
        // restart or the way home has finished.
        int builds = 0;
        // two scenes of one name: a reload by name would pick the first
        for (const char* name : {"Main Menu", "Game Play", "Game Play"})
            t->RegisterScene({name, [&builds](engine::World& w) {
                                  ++builds;
                                  engine::World::BuildScope scope(w);
                                  auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
                                  gm->loadingBar = w.CreateObject("Bar")->AddComponent<engine::Slider>();
                                  gm->loadingBar->SetRange(0, 100);
                                  gm->loadingPercentageText =
                                      w.CreateObject("Percent")->AddComponent<engine::Text>();
                              }});
        t->LoadSceneNow(2);
        t.Frame();
        Time::setTimeScale(0);
        GameManager* gm = GameManager::instance.get();
        // Starts the coroutines without their buttons. They run up to their first wait inside this
        // call, which is why the text and the scale can be checked before another frame.
        // WaitRestart sets the clock going; WaitHome leaves it at 0.
        gm->StartCoroutine(c.restart ? gm->WaitRestart() : gm->WaitHome());
        EXPECT_EQ(Time::timeScale(), c.restart ? 1 : 0);
        EXPECT_EQ(gm->loadingPercentageText->text, " 0%");
        // The way home left the clock standing, so it is started by hand for the wait below.
        Time::setTimeScale(1);
        ASSERT_TRUE(t.RunUntil([&] { return builds == 2; }, 5));
        EXPECT_EQ(t->activeScene().buildIndex, c.scene);
    }
}

// ---- completion and failure

TEST(Completion, BrakesPaysAndUnlocksInOrderFromTheSharedGenerator) {
    OutcomeFixture f({.level = 4});
    Prefs().SetInt(keys::TotalCash, 1000);
    Prefs().SetInt(keys::UnlockedMission, 4);
    f.StartDriving();
    GameManager& gm = *f.gm;
    gm.fuellow->SetActive(true);
    // Cleared first, so the full handbrake and brake found afterwards must come from
    // LevelCompleted.
    f.controller()->controls.handbrake = f.controller()->controls.brake = 0;
    engine::Random::InitState(77);
    // A second generator with the same seed foretells the pay. The earning must be drawn first and
    // the bonus second, with nothing else drawn before them, or the amounts differ.
    engine::RandomGenerator expected(77);
    const int earning = expected.Range(100, 500), bonus = expected.Range(100, 400);

    gm.LevelCompleted();
    EXPECT_FALSE(gm.fuellow->activeSelf());
    EXPECT_EQ(f.controller()->idleEngineSoundVolume, 0);
    EXPECT_EQ(f.controller()->maxEngineSoundVolume, 0);
    EXPECT_TRUE(gm.isLevelCompleted);
    EXPECT_FALSE(gm.gamePlayPanel->activeSelf());
    EXPECT_EQ(f.chase->target.get(), nullptr);
    EXPECT_EQ(f.controller()->controls.handbrake, 1);
    EXPECT_EQ(f.controller()->controls.brake, 1);
    EXPECT_FALSE(f.controller()->controlSwitch);
    EXPECT_EQ(gm.earning, earning);
    EXPECT_EQ(gm.bonus, bonus);
    EXPECT_EQ(gm.finalScore, earning + bonus);
    // Cash holds the pay of this level alone, while TotalCash adds it to the 1000 saved before.
    EXPECT_EQ(Prefs().GetInt(keys::Cash), earning + bonus);
    EXPECT_EQ(gm.TotalCash, 1000 + earning + bonus);
    EXPECT_EQ(Prefs().GetInt(keys::TotalCash), 1000 + earning + bonus);
    EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), 5);
    // saved before any panel and before the delayed steps
    EXPECT_FALSE(gm.levelCompletPanel->activeSelf());
    EXPECT_FALSE(f.body()->isKinematic);
    EXPECT_EQ(f.complete->playCount(), 0);
}

TEST(Completion, PayStaysInTheirRangesOverManyLevels) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        OutcomeFixture f;
        f.StartDriving();
        engine::Random::InitState(seed);
        f.gm->LevelCompleted();
        EXPECT_GE(f.gm->earning, 100);
        // The upper end of the integer range is left out: a draw from 100 to 500 gives 499 at
        // most, and the bonus 399.
        EXPECT_LE(f.gm->earning, 499);
        EXPECT_GE(f.gm->bonus, 100);
        EXPECT_LE(f.gm->bonus, 399);
    }
}

TEST(Completion, UnlocksOnlyWhenTheHighestUnlockedLevelWasPlayed) {
    struct Case {
        int level, unlocked, after;
    };
    // A new level is unlocked when the one played equals the highest unlocked: 1 and 1 give 2, but
    // playing 3 again with 7 unlocked changes nothing. After level 15 the saved number becomes 16,
    // one more than the last level.
    for (Case c : {Case{15, 15, 16}, Case{1, 1, 2}, Case{3, 7, 7}, Case{14, 15, 15}}) {
        OutcomeFixture f({.level = c.level});
        Prefs().SetInt(keys::UnlockedMission, c.unlocked);
        f.StartDriving();
        f.gm->LevelCompleted();
        EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), c.after) << c.level << " " << c.unlocked;
        // Completing a level does not choose the next one; the saved level moves on with the next
        // button.
        EXPECT_EQ(Prefs().GetInt(keys::Level), c.level);
    }
}

TEST(Completion, KeepsTheMostTimeLeftOfEachLevelAndNeverLowersIt) {
    struct Case {
        const char* what;
        int level;
        int saved;  // -1: never finished
        float left;
        int after;
    };
    // Time left is kept in whole seconds, cut down, so 42.9 is no better than a saved 42. A finish
    // with 0 left is still a record, which is why the read below uses -1 for a missing one.
    const Case cases[] = {
        {"a first finish", 3, -1, 42.7f, 42},  {"a faster finish", 3, 30, 42.7f, 42},
        {"a slower finish", 1, 50, 42.7f, 50}, {"as fast again", 1, 42, 42.9f, 42},
        {"with no time left", 15, -1, 0, 0},
    };
    for (const Case& c : cases) {
        OutcomeFixture f({.level = c.level});
        const std::string key = keys::BestTimeLeftKey(c.level);
        if (c.saved >= 0) Prefs().SetInt(key, c.saved);
        f.StartDriving();
        // Set directly before the call, with no frame between, so the countdown cannot take
        // anything off it.
        f.gm->levelTime = c.left;
        f.gm->LevelCompleted();
        EXPECT_EQ(Prefs().GetInt(key, -1), c.after) << c.what;
        EXPECT_FALSE(Prefs().HasKey(keys::BestTimeLeftKey(c.level == 1 ? 2 : 1))) << c.what;
    }
}

TEST(Completion, IsRefusedWhilePausedBeforeControlAndOnceEnded) {
    struct Case {
        const char* name;
        void (*before)(OutcomeFixture&);
    };
    const Case cases[] = {
        {"objective shown", [](OutcomeFixture& f) { f.t.Frame(); }},
        {"waiting for control", [](OutcomeFixture& f) { f.ConfirmObjective(3); }},
        {"paused",
         [](OutcomeFixture& f) {
             f.StartDriving();
             f.gm->PauseButton();
         }},
        {"failed",
         [](OutcomeFixture& f) {
             f.StartDriving();
             f.gm->LevelFailed();
         }},
    };
    for (const Case& c : cases) {
        OutcomeFixture f;
        c.before(f);
        f.gm->LevelCompleted();
        EXPECT_FALSE(f.gm->isLevelCompleted) << c.name;
        EXPECT_FALSE(Prefs().HasKey(keys::Cash)) << c.name;
        EXPECT_FALSE(Prefs().HasKey(keys::TotalCash)) << c.name;
        EXPECT_FALSE(Prefs().HasKey(keys::BestTimeLeftKey(1))) << c.name;
        // The panel comes up after a delay, so a request wrongly accepted would not show at once.
        f.t.Advance(5);
        EXPECT_FALSE(f.gm->levelCompletPanel->activeSelf()) << c.name;
    }
}

TEST(Completion, ASecondRequestIsIgnored) {
    OutcomeFixture f;
    f.StartDriving();
    f.gm->LevelCompleted();
    const int score = f.gm->finalScore, total = Prefs().GetInt(keys::TotalCash);
    const int unlocked = Prefs().GetInt(keys::UnlockedMission);
    // The second request comes while the delayed steps of the first are still waiting.
    f.t.Advance(0.5);
    f.gm->LevelCompleted();
    EXPECT_EQ(f.gm->finalScore, score);
    EXPECT_EQ(Prefs().GetInt(keys::TotalCash), total);
    EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), unlocked);
    f.t.Advance(10);
    // If the second request had started the sequence again, the sound would have played twice.
    EXPECT_EQ(f.complete->playCount(), 1);
}

TEST(Completion, FreezesAtHalfASecondPlaysAtTwoAndShowsThePanelLater) {
    OutcomeFixture f;
    f.StartDriving();
    GameManager& gm = *f.gm;
    // The wait between the sound and the panel. The frames come in order: the truck freezes at 0.5
    // s, the sound plays and the music stops at 2 s, and the panel shows at 3.5 s.
    gm.levelCompleteTime = 1.5f;
    gm.LevelCompleted();

    // Stops one frame early and then steps once more, here and below, so a step that fires too
    // early fails as well as one that fires late.
    f.t.Frame(Frames(0.5) - 1);
    EXPECT_FALSE(f.body()->isKinematic);
    f.t.Frame();
    EXPECT_TRUE(f.body()->isKinematic);

    f.t.Frame(Frames(1.5) - 1);
    EXPECT_EQ(f.complete->playCount(), 0);
    EXPECT_TRUE(gm.backGroundMusic->activeSelf());
    f.t.Frame();
    EXPECT_EQ(f.complete->playCount(), 1);
    EXPECT_FALSE(gm.backGroundMusic->activeSelf());
    EXPECT_FALSE(gm.radioMusic->activeSelf());

    f.t.Frame(Frames(1.5) - 1);
    EXPECT_FALSE(gm.levelCompletPanel->activeSelf());
    f.t.Frame();
    EXPECT_TRUE(gm.levelCompletPanel->activeSelf());
}

TEST(Completion, TheScoreCountsUpWithDigitsWhereItHasNotArrivedAndEndsWithALeadingSpace) {
    OutcomeFixture f;
    f.StartDriving();
    GameManager& gm = *f.gm;
    gm.LevelCompleted();
    f.t.RunUntil([&] { return gm.levelCompletPanel->activeSelf(); }, 10);
    // The leading space is one of the characters the tween reveals, so it counts in the length and
    // shows a digit until its turn comes.
    const std::string end = " " + std::to_string(gm.finalScore);
    auto* tween = gm.finalScoreText->gameObject().GetComponent<engine::TextTween>();
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->duration, 2.5f);
    EXPECT_TRUE(tween->richText);
    EXPECT_EQ(tween->scrambleMode, engine::ScrambleMode::Numerals);
    EXPECT_EQ(tween->scrambleChars, "00");

    int frames = 0;
    while (tween->isPlaying()) {
        f.t.Frame();
        ++frames;
        const std::string shown = gm.finalScoreText->text;
        ASSERT_EQ(shown.size(), end.size()) << shown;
        // How many characters have settled, rounded down. For " 450" at 1.25 s of 2.5 s it is 0.5
        // * 4 = 2, so the space and the 4 are fixed and the last two places still show some digit.
        const size_t revealed = static_cast<size_t>(tween->elapsed() / tween->duration * end.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            if (i < revealed)
                EXPECT_EQ(shown[i], end[i]) << shown;
            else
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(shown[i]))) << shown;
        }
    }
    EXPECT_EQ(frames, Frames(2.5));
    EXPECT_EQ(gm.finalScoreText->text, end);
}

TEST(Failure, LevelFailedWritesTryAgainAndRunsTheFailureSequence) {
    OutcomeFixture f;
    f.StartDriving();
    GameManager& gm = *f.gm;
    gm.LevelFailed();
    EXPECT_EQ(gm.levelFailedText->text, "TRY AGAIN! ");
    EXPECT_FALSE(gm.isTimerOn);
    EXPECT_TRUE(gm.isLevelFailed);
    EXPECT_EQ(f.controller()->idleEngineSoundVolume, 0);
    EXPECT_EQ(f.controller()->maxEngineSoundVolume, 0);
    EXPECT_EQ(f.chase->target.get(), nullptr);
    EXPECT_EQ(f.controller()->controls.handbrake, 1);
    EXPECT_EQ(f.controller()->controls.brake, 1);
    EXPECT_FALSE(f.controller()->controlSwitch);
    EXPECT_FALSE(gm.gamePlayPanel->activeSelf());
    EXPECT_FALSE(gm.backGroundMusic->activeSelf());
    EXPECT_FALSE(gm.radioMusic->activeSelf());
    // Unlike the completion sound, this one plays at once.
    EXPECT_EQ(f.failed->playCount(), 1);

    f.t.Frame(Frames(gm.levelFailedTime) - 1);
    EXPECT_FALSE(gm.levelFailedPanel->activeSelf());
    f.t.Frame();
    EXPECT_TRUE(gm.levelFailedPanel->activeSelf());
    // The failure sequence brakes the truck but has not frozen its body when the panel appears,
    // unlike completion.
    EXPECT_FALSE(f.body()->isKinematic);
}

TEST(Failure, ASpareLifeOnlyStopsTheClock) {
    OutcomeFixture f;
    f.StartDriving();
    // With a life left, LevelFailed switches the timer off and does nothing more: no text, no
    // panel, and the player keeps control.
    f.gm->life = 1;
    f.gm->LevelFailed();
    EXPECT_FALSE(f.gm->isTimerOn);
    EXPECT_FALSE(f.gm->isLevelFailed);
    EXPECT_EQ(f.gm->levelFailedText->text, "designers' text");
    EXPECT_TRUE(f.controller()->controlSwitch);
    const float left = f.gm->levelTime;
    f.t.Advance(3);
    EXPECT_EQ(f.gm->levelTime, left);
    EXPECT_FALSE(f.gm->levelFailedPanel->activeSelf());
}

TEST(Failure, TimeOverWritesTimesUpWhateverTheLives) {
    OutcomeFixture f;
    f.StartDriving();
    // TimeOver fails the level without looking at the lives, unlike LevelFailed.
    f.gm->life = 3;
    f.gm->TimeOver();
    EXPECT_EQ(f.gm->levelFailedText->text, "Time's UP ! ");
    EXPECT_TRUE(f.gm->isLevelFailed);
    EXPECT_EQ(f.failed->playCount(), 1);
}

TEST(Failure, CountdownAndFuelEndingInOneFrameFailOnceWithBothTexts) {
    OutcomeFixture f;
    f.StartDriving();
    // Both endings fall due in the next frame: the time is already below zero, and 0.01 of fuel
    // less 0.03 is stored as 0. Each writes its own text, but the failure may start just once.
    f.gm->levelTime = -0.5f;
    f.fuel->setValue(0.01f);
    f.t.Frame();
    EXPECT_EQ(f.gm->levelFailedText->text, "Time's UP ! ");
    EXPECT_EQ(f.gm->fuelEndText->text, "FUEL END! ");
    EXPECT_EQ(f.failed->playCount(), 1);
    f.t.Advance(5);
    EXPECT_EQ(f.failed->playCount(), 1);
    EXPECT_TRUE(f.gm->levelFailedPanel->activeSelf());
}

TEST(Failure, RequestsAfterTheLevelEndedAreRefused) {
    struct Case {
        const char* name;
        void (*end)(GameManager&);
        void (*again)(GameManager&);
        bool completed;
    };
    const Case cases[] = {
        {"LevelFailed after completion", [](GameManager& g) { g.LevelCompleted(); },
         [](GameManager& g) { g.LevelFailed(); }, true},
        {"GameFailed after completion", [](GameManager& g) { g.LevelCompleted(); },
         [](GameManager& g) { g.GameFailed(); }, true},
        {"GameFailed after a failure", [](GameManager& g) { g.LevelFailed(); },
         [](GameManager& g) { g.GameFailed(); }, false},
        {"TimeOver after a failure", [](GameManager& g) { g.LevelFailed(); },
         [](GameManager& g) { g.TimeOver(); }, false},
    };
    for (const Case& c : cases) {
        OutcomeFixture f;
        f.StartDriving();
        c.end(*f.gm);
        // Counted after the first ending, so the check shows what the second request added: 0 more
        // after a completion or a failure.
        const int sounds = f.failed->playCount();
        c.again(*f.gm);
        // Long enough for the delayed panels, so a sequence started by the refused request would
        // show here too.
        f.t.Advance(6);
        EXPECT_EQ(f.failed->playCount(), sounds) << c.name;
        EXPECT_EQ(f.gm->isLevelFailed, !c.completed) << c.name;
        EXPECT_EQ(f.gm->levelFailedPanel->activeSelf(), !c.completed) << c.name;
        EXPECT_EQ(f.gm->levelCompletPanel->activeSelf(), c.completed) << c.name;
    }
}

TEST(Failure, ASolidContactWithTheFinishDoesNothing) {
    OutcomeFixture f;
    f.StartDriving();
    engine::Collider* wall = f.Zone("Finish", "FinishWall");
    // Makes the finish zone a solid body. The contact is then sent by hand, so no physics step is
    // needed.
    wall->isTrigger = false;
    engine::Collision hit;
    hit.collider = wall;
    hit.gameObject = &wall->gameObject();
    f.t->SendCollisionEnter(*f.truck(), hit);
    EXPECT_FALSE(f.gm->isLevelCompleted);
    EXPECT_FALSE(f.gm->isLevelFailed);
    const float left = f.gm->levelTime;
    f.t.Frame();
    EXPECT_LT(f.gm->levelTime, left);  // the countdown still runs
    f.gm->PauseButton();
    EXPECT_TRUE(f.gm->isGamePaused);
    f.gm->ResumeButton();
    // Finishing must still work after the bump, which shows that the contact left no flag set.
    f.gm->LevelCompleted();
    EXPECT_TRUE(f.gm->isLevelCompleted);
}

// ---- leaving the scene

namespace {

// Two scenes whose builders can run again, so restarting makes a new set of objects. gm() and
// clicks() go through the current instances each time they are called, because a loaded scene
// brings its own.
struct SceneRun {
    engine::testing::TestWorld t;
    int gamePlayBuilds = 0;
    SceneRun() {
        t->RegisterScene({"Main Menu", [](engine::World& w) { w.CreateObject("Menu"); }});
        t->RegisterScene({"Game Play", [this](engine::World& w) {
                              // Restarting leaves the scene's name the same, so this count is how
                              // a test can tell that the scene was loaded again.
                              ++gamePlayBuilds;
                              engine::World::BuildScope scope(w);
                              auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
                              gm->loadingBar = w.CreateObject("Bar")->AddComponent<engine::Slider>();
                              gm->loadingBar->SetRange(0, 100);
                              gm->loadingPercentageText =
                                  w.CreateObject("Percent")->AddComponent<engine::Text>();
                              engine::GameObject* loading = w.CreateObject("LoadingPanel");
                              loading->SetActive(false);
                              gm->loadingPanel = loading;
                              engine::GameObject* pause = w.CreateObject("PausePanel");
                              gm->pausePanel = pause;
                              engine::GameObject* player = w.CreateObject("SoundPlayer");
                              // The first source on the object is the one the horn and the radio
                              // use, so the click gets another one below.
                              player->AddComponent<engine::AudioSource>();
                              auto* sounds = player->AddComponent<game::AudioControlls>();
                              sounds->clickClip = player->AddComponent<engine::AudioSource>();
                          }});
        t->LoadSceneNow(1);
        t.Frame();
    }
    GameManager& gm() { return *GameManager::instance.get(); }
    int clicks() { return game::AudioControlls::instance->clickClip->playCount(); }
};

}  // namespace

TEST(Leaving, RestartAndHomeFromThePauseUndoThePauseThenLoad) {
    struct Case {
        void (GameManager::*button)();
        const char* scene;
    };
    for (Case c :
         {Case{&GameManager::RestartButton, "Game Play"}, Case{&GameManager::HomeButton, "Main Menu"}}) {
        SceneRun run;
        GameManager& gm = run.gm();
        // The pause is set up by hand and not with PauseButton, so the one click counted below
        // comes from the button under test.
        gm.isGamePaused = true;
        Time::setTimeScale(0);
        engine::AudioListener::setVolume(0);
        (gm.*c.button)();
        // These checks come before the wait below because gm belongs to the scene that is being
        // left.
        EXPECT_FALSE(gm.isGamePaused) << c.scene;
        EXPECT_EQ(Time::timeScale(), 1) << c.scene;
        EXPECT_EQ(engine::AudioListener::volume(), 1) << c.scene;
        EXPECT_TRUE(gm.loadingPanel->activeSelf()) << c.scene;
        EXPECT_FALSE(gm.pausePanel->activeSelf()) << c.scene;
        EXPECT_EQ(run.clicks(), 1) << c.scene;
        const bool home = std::string(c.scene) == "Main Menu";
        // The way home is known by the new scene's name, a restart by a second build of the same
        // scene.
        ASSERT_TRUE(run.t.RunUntil(
            [&] { return home ? run.t->activeScene().name == "Main Menu" : run.gamePlayBuilds == 2; }, 5))
            << c.scene;
        EXPECT_EQ(run.t->activeScene().name, c.scene);
    }
}

TEST(Leaving, NextRaisesTheLevelUpToFifteenThenGoesHome) {
    struct Case {
        int level;
        int after;
        const char* scene;
    };
    // Level 14 moves on to 15, the last one. From 15 or above the saved level stays as it is and
    // the button leads to the menu.
    for (Case c : {Case{1, 2, "Game Play"}, Case{14, 15, "Game Play"}, Case{15, 15, "Main Menu"},
                   Case{16, 16, "Main Menu"}}) {
        SceneRun run;
        Prefs().SetInt(keys::Level, c.level);
        GameManager& gm = run.gm();
        Time::setTimeScale(0);
        gm.NextButton();
        EXPECT_EQ(Prefs().GetInt(keys::Level), c.after) << c.level;
        EXPECT_TRUE(gm.loadingPanel->activeSelf()) << c.level;
        EXPECT_EQ(Time::timeScale(), 1) << c.level;
        EXPECT_EQ(run.clicks(), 1) << c.level;
        const bool home = std::string(c.scene) == "Main Menu";
        ASSERT_TRUE(run.t.RunUntil(
            [&] { return home ? run.t->activeScene().name == "Main Menu" : run.gamePlayBuilds == 2; }, 5))
            << c.level;
        EXPECT_EQ(run.t->activeScene().name, c.scene) << c.level;
    }
}

// ---- cargo and fuel stations

TEST(Cargo, EachLevelCarriesItsPieceFromTwoSecondsAfterItsFirstFrame) {
    // The truck's child shown as cargo, for levels 1 to 15 in order, with -1 for none. Levels may
    // share a piece: 1 and 11 both carry child 3. CargoChild counts levels from 0, so level 1 is
    // CargoChild(0).
    const int pieces[OutcomeFixture::kLevels] = {3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 3, 9, 7, 11, 12};
    for (int level = 1; level <= OutcomeFixture::kLevels; ++level) {
        OutcomeFixture f({.level = level});
        const int piece = pieces[level - 1];
        EXPECT_EQ(game::CargoChild(level - 1), piece);
        f.t.Frame();
        // The two levels without cargo are also the ones whose fuel stations are switched off.
        const bool stationsOff = level == 4 || level == 8;
        for (auto* station : f.stations) EXPECT_EQ(station->activeSelf(), !stationsOff) << level;
        // The first frame has already run and schedules the step, so these frames count from it:
        // one short of two seconds nothing shows, and the next one brings the piece.
        f.t.Frame(Frames(2) - 1);
        for (int child = 3; child <= 12; ++child) EXPECT_FALSE(f.cargo(child)->activeSelf()) << level;
        f.t.Frame();
        for (int child = 3; child <= 12; ++child)
            EXPECT_EQ(f.cargo(child)->activeSelf(), child == piece) << level << " child " << child;
        EXPECT_FALSE(f.truck()->activeSelf()) << level;  // still waiting for the OK button
    }
    // Indexes on either side of the 15 levels give -1, the same answer as a level without cargo.
    EXPECT_EQ(game::CargoChild(-1), -1);
    EXPECT_EQ(game::CargoChild(15), -1);
}

TEST(Cargo, FuelStationsOfLevelsFourAndEightStayOffEveryFrame) {
    for (int level : {4, 8}) {
        OutcomeFixture f({.level = level});
        f.StartDriving();
        // Switching a station on by hand lasts until the next frame, so these levels enforce the
        // rule again and again and not just at the start.
        f.stations[0]->SetActive(true);
        f.t.Frame();
        EXPECT_FALSE(f.stations[0]->activeSelf()) << level;
    }
}

TEST(Cargo, TheStepLooksUpTheActiveTruckWhenItFires) {
    OutcomeFixture f({.level = 2});
    f.t.Frame();
    // Swapped after the first frame has scheduled its step. The cargo then appears on the new
    // truck, so the step must read activetruck when it fires and not keep the old one.
    f.gm->activetruck = f.trucks[1];
    f.t.Frame(Frames(2));
    EXPECT_TRUE(f.trucks[1]->GetChild(4)->activeSelf());
    EXPECT_FALSE(f.trucks[0]->GetChild(4)->activeSelf());  // its steps were due later than the swap
}

TEST(Cargo, BoxOnAndBoxOffTakeTheChildByNameAfterTwoSeconds) {
    OutcomeFixture f({.level = 4});  // no piece of its own
    f.StartDriving();
    f.t.ClearLog();  // the ad facade's lookup, absent here
    ASSERT_TRUE(f.gm->CallMethod("BoxOn", 6));
    f.t.Frame(Frames(2) - 1);
    EXPECT_FALSE(f.cargo(6)->activeSelf());
    f.t.Frame();
    EXPECT_TRUE(f.cargo(6)->activeSelf());
    ASSERT_TRUE(f.gm->CallMethod("BoxOff", 6));
    f.t.Frame(Frames(2));
    EXPECT_FALSE(f.cargo(6)->activeSelf());
    // Asking for a child that does not exist must pass quietly, without a log line.
    f.gm->BoxOn(40);  // a child the truck does not have
    f.t.Frame(Frames(2));
    EXPECT_TRUE(f.t.Log().empty());
}

// Paused frames all schedule their step for the same moment; they fire together, in order with a
// hide scheduled around them, 2 s of game time after play resumes.
TEST(Cargo, APauseLeavesOnePendingStepAndTheHideIsUndoneAfterResume) {
    struct Case {
        const char* name;
        bool hideBeforeThePause;
        bool seenOff;  // at the end of the frame the hide falls due
    };
    // a hide made before the paused frames is undone by their steps in the same frame; one made
    // after them shows for a frame until the first step of the resumed frames
    for (Case c : {Case{"hide, then pause", true, false}, Case{"pause, then hide", false, true}}) {
        OutcomeFixture f({.level = 1});
        f.StartDriving();
        // The cargo is already on when the case begins, so a later change comes from the hide or
        // from the steps.
        ASSERT_TRUE(f.cargo(3)->activeSelf());
        if (c.hideBeforeThePause) f.gm->BoxOff(3);
        f.gm->PauseButton();
        f.t.Frame();
        // Measured after one paused frame has put its step in the queue. The 3000 paused frames
        // that follow must not add to it, although each asks for the same step.
        const size_t pending = f.t->scheduler().pendingCount();
        f.t.Frame(3000);
        EXPECT_EQ(f.t->scheduler().pendingCount(), pending) << c.name;
        // Made after the paused frames, this hide is due at the same moment as their step but
        // stands behind it, so it fires second and wins for that frame.
        if (!c.hideBeforeThePause) f.gm->BoxOff(3);
        f.gm->ResumeButton();
        for (int i = 1; i < Frames(2); ++i) {
            f.t.Frame();
            ASSERT_TRUE(f.cargo(3)->activeSelf()) << c.name << " frame " << i;
        }
        f.t.Frame();
        EXPECT_EQ(f.cargo(3)->activeSelf(), !c.seenOff) << c.name;
        f.t.Frame();
        EXPECT_TRUE(f.cargo(3)->activeSelf()) << c.name;
        // While the game runs each frame adds a step due two seconds later, so about Frames(2) of
        // them wait at any time. A larger count would mean that the paused frames had piled up.
        EXPECT_LE(f.t->scheduler().pendingCount(), static_cast<size_t>(Frames(2) + 2)) << c.name;
    }
}
