#include <gtest/gtest.h>

#include "OutcomeFixture.h"
#include "engine/timeline/SignalTrack.h"
#include "game/level/TimeLine.h"

using engine::Prefs;
using game::GameManager;
using game::TimeLine;
namespace keys = game::keys;

namespace {

// The level's cut-scene with its two characters and the receiver of its signals.
struct CutSceneLevel : OutcomeFixture {
    TimeLine* receiver = nullptr;
    engine::GameObject *driver = nullptr, *cheering = nullptr;
    int index;

    explicit CutSceneLevel(int level = 3) : OutcomeFixture({.level = level}), index(level - 1) {
        engine::World::BuildScope scope(t.world());
        receiver = cutScenes[index]->AddComponent<TimeLine>();
        driver = t.Create("Driver", cutScenes[index]);
        cheering = Inactive("DriverCheering", cutScenes[index]);
        receiver->chr1 = driver;
        receiver->chr2 = cheering;
        gm->truckCamera->SetActive(false);
    }
    engine::Collider* finishBox(int level) const { return finishes[level]->GetComponent<engine::Collider>(); }
};

}  // namespace

TEST(CutScene, EachSignalDoesItsOneThing) {
    struct Case {
        const char* signal;
        bool swapped, cameraHandedOver, finishClosed, sceneHidden, completed;
    };
    const Case cases[] = {
        {"ChtrOff", true, false, false, false, false},
        {"CameraOff", false, true, false, false, false},
        {"finishPointOff", false, false, true, false, false},
        {"finishCutSceneOff", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        CutSceneLevel f;
        f.StartDriving();
        f.cutScenes[f.index]->SetActive(true);
        ASSERT_TRUE(f.finishBox(f.index)->enabled());
        ASSERT_TRUE(f.receiver->CallMethod(c.signal)) << c.signal;
        EXPECT_EQ(f.driver->activeSelf(), !c.swapped) << c.signal;
        EXPECT_EQ(f.cheering->activeSelf(), c.swapped) << c.signal;
        EXPECT_EQ(f.cameras[f.index]->activeSelf(), !c.cameraHandedOver) << c.signal;
        EXPECT_EQ(f.gm->truckCamera->activeSelf(), c.cameraHandedOver) << c.signal;
        EXPECT_EQ(f.finishBox(f.index)->enabled(), !c.finishClosed) << c.signal;
        EXPECT_EQ(f.cutScenes[f.index]->activeSelf(), !c.sceneHidden) << c.signal;
        EXPECT_EQ(f.gm->isLevelCompleted, c.completed) << c.signal;
        EXPECT_EQ(Prefs().HasKey(keys::TotalCash), c.completed) << c.signal;
        // only the current level's objects
        for (int other : {0, 14}) {
            EXPECT_TRUE(f.cameras[other]->activeSelf()) << c.signal;
            EXPECT_FALSE(f.finishBox(other)->enabled()) << c.signal;
        }
    }
}

// The finish with a cut-scene: the truck parks, the scene's signal track plays its signals, and the
// last one completes the level.
TEST(CutScene, TheCutSceneFinishCompletesTheLevelOnItsLastSignal) {
    CutSceneLevel f;
    auto* track = f.cutScenes[f.index]->AddComponent<engine::SignalTrack>();
    track->AddSignal(0, f.receiver, "finishPointOff");
    track->AddSignal(1, f.receiver, "ChtrOff");
    track->AddSignal(2, f.receiver, "CameraOff");
    track->AddSignal(3, f.receiver, "finishCutSceneOff");
    Prefs().SetInt(keys::UnlockedMission, 3);
    f.StartDriving();
    f.t.Frame(3);
    EXPECT_EQ(track->sentCount(), 0u);

    f.Enter(*f.Zone("CRefule"));
    EXPECT_TRUE(track->isPlaying());
    f.t.Frame();
    EXPECT_FALSE(f.finishBox(f.index)->enabled());
    const float left = f.gm->levelTime;
    f.t.Advance(1.5);
    EXPECT_FALSE(f.driver->activeSelf());
    EXPECT_TRUE(f.cheering->activeSelf());
    EXPECT_FALSE(f.gm->isLevelCompleted);
    EXPECT_EQ(f.gm->levelTime, left);  // frozen while the cut-scene runs
    f.t.Advance(1);
    EXPECT_TRUE(f.gm->truckCamera->activeSelf());
    EXPECT_FALSE(f.cameras[f.index]->activeSelf());
    f.t.Advance(1);
    EXPECT_TRUE(f.gm->isLevelCompleted);
    EXPECT_FALSE(f.cutScenes[f.index]->activeSelf());
    EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), 4);
    EXPECT_EQ(Prefs().GetInt(keys::TotalCash), f.gm->finalScore);
    EXPECT_TRUE(f.t.RunUntil([&] { return f.gm->levelCompletPanel->activeSelf(); }, 4));
    EXPECT_EQ(f.complete->playCount(), 1);
}

// The finish zone, then the cut-scene's completion signal: paid and unlocked once.
TEST(CutScene, TheCompletionSignalAfterTheFinishZoneIsIgnored) {
    CutSceneLevel f;
    Prefs().SetInt(keys::UnlockedMission, 3);
    f.StartDriving();
    f.cutScenes[f.index]->SetActive(true);
    f.Enter(*f.finishBox(f.index));
    const int total = Prefs().GetInt(keys::TotalCash), score = f.gm->finalScore;
    f.t.Advance(1);
    f.receiver->finishCutSceneOff();
    EXPECT_FALSE(f.cutScenes[f.index]->activeSelf());  // the hide still happens
    EXPECT_EQ(Prefs().GetInt(keys::TotalCash), total);
    EXPECT_EQ(f.gm->finalScore, score);
    EXPECT_EQ(Prefs().GetInt(keys::UnlockedMission), 4);
    f.t.Advance(6);
    EXPECT_EQ(f.complete->playCount(), 1);
}

TEST(CutScene, SignalsWithoutALevelControllerOnlySwapTheCharacters) {
    engine::testing::TestWorld t;
    GameManager::instance = nullptr;
    auto* receiver = t.Create("CutScene")->AddComponent<TimeLine>();
    receiver->chr1 = t.Create("Driver");
    receiver->chr2 = t.Create("Cheering");
    receiver->chr2->SetActive(false);
    for (const char* signal : {"CameraOff", "finishPointOff", "finishCutSceneOff", "ChtrOff"})
        EXPECT_TRUE(receiver->CallMethod(signal)) << signal;
    EXPECT_FALSE(receiver->chr1->activeSelf());
    EXPECT_TRUE(receiver->chr2->activeSelf());
    EXPECT_TRUE(t.Log().empty());
}
