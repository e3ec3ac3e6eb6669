#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "OutcomeFixture.h"
#include "engine/core/Random.h"
#include "engine/tween/TextTween.h"

using engine::Prefs;
using engine::Time;
using game::GameManager;
namespace keys = game::keys;

TEST(Completion, BrakesPaysAndUnlocksInOrderFromTheSharedGenerator) {
    OutcomeFixture f({.level = 4});
    Prefs().SetInt(keys::TotalCash, 1000);
    Prefs().SetInt(keys::UnlockedMission, 4);
    f.StartDriving();
    GameManager& gm = *f.gm;
    gm.fuellow->SetActive(true);
    f.controller()->controls.handbrake = f.controller()->controls.brake = 0;
    engine::Random::InitState(77);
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
        EXPECT_LE(f.gm->earning, 499);
        EXPECT_GE(f.gm->bonus, 100);
        EXPECT_LE(f.gm->bonus, 399);
    }
}

TEST(Completion, UnlocksOnlyWhenTheHighestUnlockedLevelWasPlayed) {
    struct Case {
        int level, unlocked, after;
    };
    for (Case c : {Case{15, 15, 16}, Case{1, 1, 2}, Case{3, 7, 7}, Case{14, 15, 15}}) {
        OutcomeFixture f({.level = c.level});
        Prefs().SetInt(keys::UnlockedMission, c.unlocked);
        f.StartDriving();
        f.gm->LevelCompleted();
        EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), c.after) << c.level << " " << c.unlocked;
        EXPECT_EQ(Prefs().GetInt(keys::Level), c.level);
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
    f.t.Advance(0.5);
    f.gm->LevelCompleted();
    EXPECT_EQ(f.gm->finalScore, score);
    EXPECT_EQ(Prefs().GetInt(keys::TotalCash), total);
    EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), unlocked);
    f.t.Advance(10);
    EXPECT_EQ(f.complete->playCount(), 1);
}

TEST(Completion, FreezesAtHalfASecondPlaysAtTwoAndShowsThePanelLater) {
    OutcomeFixture f;
    f.StartDriving();
    GameManager& gm = *f.gm;
    gm.levelCompleteTime = 1.5f;
    gm.LevelCompleted();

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
    EXPECT_EQ(f.failed->playCount(), 1);

    f.t.Frame(Frames(gm.levelFailedTime) - 1);
    EXPECT_FALSE(gm.levelFailedPanel->activeSelf());
    f.t.Frame();
    EXPECT_TRUE(gm.levelFailedPanel->activeSelf());
    EXPECT_FALSE(f.body()->isKinematic);
}

TEST(Failure, ASpareLifeOnlyStopsTheClock) {
    OutcomeFixture f;
    f.StartDriving();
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
    f.gm->life = 3;
    f.gm->TimeOver();
    EXPECT_EQ(f.gm->levelFailedText->text, "Time's UP ! ");
    EXPECT_TRUE(f.gm->isLevelFailed);
    EXPECT_EQ(f.failed->playCount(), 1);
}

TEST(Failure, CountdownAndFuelEndingInOneFrameFailOnceWithBothTexts) {
    OutcomeFixture f;
    f.StartDriving();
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
        const int sounds = f.failed->playCount();
        c.again(*f.gm);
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
    f.gm->LevelCompleted();
    EXPECT_TRUE(f.gm->isLevelCompleted);
}

// ---- leaving the scene

namespace {

struct SceneRun {
    engine::testing::TestWorld t;
    int gamePlayBuilds = 0;
    SceneRun() {
        t->RegisterScene({"Main Menu", [](engine::World& w) { w.CreateObject("Menu"); }});
        t->RegisterScene({"Game Play", [this](engine::World& w) {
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
        gm.isGamePaused = true;
        Time::setTimeScale(0);
        engine::AudioListener::setVolume(0);
        (gm.*c.button)();
        EXPECT_FALSE(gm.isGamePaused) << c.scene;
        EXPECT_EQ(Time::timeScale(), 1) << c.scene;
        EXPECT_EQ(engine::AudioListener::volume(), 1) << c.scene;
        EXPECT_TRUE(gm.loadingPanel->activeSelf()) << c.scene;
        EXPECT_FALSE(gm.pausePanel->activeSelf()) << c.scene;
        EXPECT_EQ(run.clicks(), 1) << c.scene;
        const bool home = std::string(c.scene) == "Main Menu";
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
