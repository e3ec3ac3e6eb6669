#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "engine/core/Scene.h"
#include "engine/locale/Locale.h"

using engine::Time;
using game::GameManager;

namespace {

void ExpectPose(const engine::GameObject& obj, const engine::GameObject& pose) {
    const engine::Vec3 p = obj.transform().position(), want = pose.transform().position();
    EXPECT_NEAR(p.x, want.x, 1e-4);
    EXPECT_NEAR(p.y, want.y, 1e-4);
    EXPECT_NEAR(p.z, want.z, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(obj.transform().rotation(), pose.transform().rotation())), 1, 1e-5);
}

}  // namespace

TEST(LevelStart, ShowsTheObjectiveAndPreparesTheChosenLevelAndTruck) {
    LevelFixture f({.level = 2, .truck = 1});
    Time::setTimeScale(0.5f);
    f.t.Frame();
    GameManager& gm = *f.gm;
    EXPECT_EQ(GameManager::instance.get(), &gm);
    EXPECT_EQ(gm.currentLevelNo, 1);
    EXPECT_EQ(gm.currenttruckNo, 1);
    EXPECT_FALSE(gm.gamePlayPanel->activeSelf());
    EXPECT_TRUE(gm.objectivePanel->activeSelf());
    EXPECT_EQ(gm.objectiveText->gameObject().GetComponent<game::TypeWriterTextEffects>()->fullText,
              "Objective 2");
    EXPECT_EQ(gm.activetruck.get(), f.trucks[1]);
    EXPECT_FALSE(f.trucks[1]->activeSelf());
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
        int level, truck;
        int levelNo, truckNo;
        std::vector<std::string> log;
    };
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
    const std::pair<float, const char*> cases[] = {{125.7f, "2:05"},   {60.0f, "1:00"},  {59.99f, "0 : 59 "},
                                                   {45.2f, "0 : 45 "}, {9.5f, "0 : 9 "}, {600, "10:00"}};
    for (auto [left, text] : cases) {
        LevelFixture f({.frameStep = 0.0625});  // a step a float holds exactly, under the frame cap
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        f.gm->levelTime = left + 0.0625f;
        f.t.Frame();
        EXPECT_EQ(f.timer->text, text) << left;
    }
}

TEST(Countdown, EndsTheLevelOnTheFrameAfterItGoesBelowZero) {
    LevelFixture f({.frameStep = 0.0625});
    f.t.Frame();
    f.gm->isGameStarted = f.gm->isTimerOn = true;
    f.gm->levelTime = 0.0625f;
    f.t.Frame();
    EXPECT_EQ(f.gm->levelTime, 0);  // exactly 0 still counts as time left
    EXPECT_EQ(f.timer->text, "0 : 0 ");
    f.t.Frame();
    EXPECT_EQ(f.gm->levelTime, -0.0625f);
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
        c.set(*f.gm);
        f.t.Frame(10);
        EXPECT_EQ(f.gm->levelTime, 90) << c.name;
        EXPECT_EQ(f.fuel->value(), 200) << c.name;
    }
}

TEST(Fuel, DropsAFixedAmountPerFrameWhateverTheFrameRate) {
    for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        LevelFixture f({.frameStep = step});
        f.t.Frame();
        f.gm->isGameStarted = f.gm->isTimerOn = true;
        f.t.Frame(100);
        EXPECT_NEAR(f.fuel->value(), 197, 1e-3) << step;
    }
}

TEST(Fuel, WarnsAtTwentyOrLess) {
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
    EXPECT_EQ(f.gm->levelFails, 1);
    EXPECT_FALSE(f.truck(0)->controlSwitch);
    EXPECT_EQ(f.gm->fuelEndText->text, "FUEL END! ");
}

TEST(Fuel, AGaugeThatCannotReachZeroNeverEnds) {
    LevelFixture f;
    f.t.Frame();
    f.gm->isGameStarted = f.gm->isTimerOn = true;
    f.fuel->SetRange(1, 200);
    f.fuel->setValue(1.5f);
    f.t.Frame(200);
    EXPECT_EQ(f.fuel->value(), 1);
    EXPECT_EQ(f.gm->levelFails, 0);
    EXPECT_TRUE(f.gm->fuellow->activeSelf());
}

TEST(Objective, ConfirmingSpawnsTheTruckAndSixSecondsLaterGivesControl) {
    for (float scaleBefore : {0.0f, 0.5f, 1.0f, 3.0f}) {
        LevelFixture f({.level = 1, .truck = 1});
        f.t.Frame();
        Time::setTimeScale(scaleBefore);
        f.gm->ObjectiveOKButton();
        EXPECT_EQ(Time::timeScale(), 1) << scaleBefore;
        EXPECT_FALSE(f.gm->objectivePanel->activeSelf());
        EXPECT_TRUE(f.trucks[1]->activeSelf());
        ExpectPose(*f.trucks[1], *f.spawns[0]);
        EXPECT_EQ(f.chase->target.get(), f.truck(1));
        EXPECT_FALSE(f.gm->isGameStarted);
        EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
        EXPECT_FALSE(f.truck(1)->controlSwitch);
    }
}

TEST(Objective, TheSixSecondWaitIsGameTimeAndStandsStillWhilePaused) {
    LevelFixture f({.frameStep = 0.0625});
    f.ConfirmObjective(3);
    Time::setTimeScale(0);
    f.t.Advance(20);
    EXPECT_FALSE(f.gm->isGameStarted);
    Time::setTimeScale(1);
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
    f.gm->truckCamera->SetActive(false);
    f.gm->StartGamePlay();
    EXPECT_TRUE(f.gm->truckCamera->activeSelf());
    EXPECT_TRUE(f.gm->isGameStarted);
    EXPECT_TRUE(f.gm->isTimerOn);
    EXPECT_TRUE(f.truck(0)->controlSwitch);
    EXPECT_TRUE(f.gm->objectivePanel->activeSelf());
    EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
}

TEST(Pause, PausesOnlyWhileDriving) {
    struct Case {
        const char* name;
        void (*before)(LevelFixture&);
    };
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
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    const float left = f.gm->levelTime;
    f.t.Frame(30);
    EXPECT_EQ(f.gm->levelTime, left);
}

TEST(Pause, ResumeWorksWithoutAPause) {
    LevelFixture f;
    f.t.Frame();
    Time::setTimeScale(0);
    engine::AudioListener::setVolume(0.25f);
    f.gm->pausePanel->SetActive(true);
    f.gm->ResumeButton();
    EXPECT_FALSE(f.gm->pausePanel->activeSelf());
    EXPECT_FALSE(f.gm->isGamePaused);
    EXPECT_EQ(Time::timeScale(), 1);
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
    EXPECT_EQ(f.click->playCount(), 2);
}

TEST(Leaving, RestartReloadsTheActiveSceneByBuildIndexWithTheClockRunning) {
    struct Case {
        bool restart;
        int scene;
    };
    for (Case c : {Case{true, 2}, Case{false, 0}}) {
        engine::testing::TestWorld t;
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
        gm->StartCoroutine(c.restart ? gm->WaitRestart() : gm->WaitHome());
        EXPECT_EQ(Time::timeScale(), c.restart ? 1 : 0);
        EXPECT_EQ(gm->loadingPercentageText->text, " 0%");
        Time::setTimeScale(1);
        ASSERT_TRUE(t.RunUntil([&] { return builds == 2; }, 5));
        EXPECT_EQ(t->activeScene().buildIndex, c.scene);
    }
}
