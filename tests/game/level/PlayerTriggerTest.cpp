#include <gtest/gtest.h>

#include <cmath>

#include "OutcomeFixture.h"

using engine::Prefs;
using game::GameManager;
namespace keys = game::keys;

TEST(Zones, EachTagRunsItsBranch) {
    struct Case {
        const char* tag;
        bool completed, failed, panelHidden, fuelFull, kinematic, frozen;
        int earningAfter;  // "TotalEarning", from 0
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Finish", true, false, true, false, false, false, 0, {}},
        {"CRefule", false, false, true, true, true, true, 0, {}},
        {"Refuele", false, false, true, true, false, false, -100, {}},
        {"water", false, true, true, false, false, false, 0, {"Water"}},
        {"Toll", false, false, false, false, false, false, 0, {"Toll"}},
        {"Untagged", false, false, false, false, false, false, 0, {}},
        {"finish", false, false, false, false, false, false, 0, {}},
    };
    for (const Case& c : cases) {
        OutcomeFixture f({.level = 2});
        f.StartDriving();
        f.gm->fuellow->SetActive(true);
        f.t.ClearLog();
        f.Enter(*f.Zone(c.tag));
        EXPECT_EQ(f.gm->isLevelCompleted, c.completed) << c.tag;
        EXPECT_EQ(f.gm->isLevelFailed, c.failed) << c.tag;
        EXPECT_EQ(f.gm->gamePlayPanel->activeSelf(), !c.panelHidden) << c.tag;
        EXPECT_EQ(f.fuel->value() == 200, c.fuelFull) << c.tag;
        EXPECT_EQ(f.body()->isKinematic, c.kinematic) << c.tag;
        EXPECT_EQ(f.gm->isFuel, c.frozen) << c.tag;
        EXPECT_EQ(f.cutScenes[1]->activeSelf(), c.frozen) << c.tag;
        EXPECT_EQ(Prefs().GetInt(keys::TotalEarning), c.earningAfter) << c.tag;
        EXPECT_EQ(f.t.Log(), c.log) << c.tag;
        EXPECT_EQ(f.trigger()->istoll, std::string(c.tag) != "Toll") << c.tag;
    }
}

TEST(Zones, AFuelStationFillsUpChargesAndSwitchesEveryStationOff) {
    for (int balance : {0, 500, -40}) {
        OutcomeFixture f;
        Prefs().SetInt(keys::TotalEarning, balance);
        f.StartDriving();
        f.fuel->setValue(12);
        f.gm->fuellow->SetActive(true);
        f.Enter(*f.Zone("Refuele"));
        EXPECT_EQ(Prefs().GetInt(keys::TotalEarning), balance - 100);
        EXPECT_EQ(f.fuel->value(), 200);
        EXPECT_FALSE(f.gm->fuellow->activeSelf());
        for (auto* station : f.stations) EXPECT_FALSE(station->activeSelf());
        EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
    }
}

TEST(Zones, TheCutSceneFinishParksAndFreezesTheTruckUntilItsSignal) {
    OutcomeFixture f({.level = 3});
    f.StartDriving();
    f.Enter(*f.Zone("CRefule"));
    const engine::Vec3 at = f.truck()->transform().position(), want = f.finishes[2]->transform().position();
    EXPECT_NEAR(glm::distance(at, want), 0, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(f.truck()->transform().rotation(), f.finishes[2]->transform().rotation())),
                1, 1e-5);
    EXPECT_TRUE(f.body()->isKinematic);
    const float left = f.gm->levelTime;
    f.t.Advance(30);  // nothing sends the cut-scene's completion signal
    EXPECT_FALSE(f.gm->isLevelCompleted);
    EXPECT_FALSE(f.gm->isLevelFailed);
    EXPECT_EQ(f.gm->levelTime, left);
    EXPECT_EQ(f.fuel->value(), 200);
    EXPECT_TRUE(f.cutScenes[2]->activeSelf());
    EXPECT_FALSE(f.gm->levelCompletPanel->activeSelf());
}

TEST(Zones, WaterAfterTheLevelEndedOnlyLogs) {
    for (bool completed : {true, false}) {
        OutcomeFixture f;
        f.StartDriving();
        completed ? f.gm->LevelCompleted() : f.gm->LevelFailed();
        const int failedSounds = f.failed->playCount();
        f.t.ClearLog();
        f.Enter(*f.Zone("water"));
        f.t.Advance(5);
        auto log = f.t.Log();
        std::erase(log, "Cannot Find Object with AdsPlugin Attached.............");  // no ad facade here
        EXPECT_EQ(log, std::vector<std::string>{"Water"});
        EXPECT_EQ(f.failed->playCount(), failedSounds);
        EXPECT_EQ(f.gm->isLevelFailed, !completed);
        EXPECT_EQ(f.gm->levelFailedPanel->activeSelf(), !completed);
        EXPECT_EQ(f.gm->levelCompletPanel->activeSelf(), completed);
    }
}

TEST(Zones, TheFinishAfterAFailureStillHidesTheInterfaceAndTheCargo) {
    OutcomeFixture f({.level = 1});
    f.StartDriving();
    f.gm->LevelFailed();
    f.gm->gamePlayPanel->SetActive(true);
    ASSERT_TRUE(f.cargo(3)->activeSelf());
    f.Enter(*f.finishes[0]->GetComponent<engine::Collider>());
    EXPECT_FALSE(f.gm->gamePlayPanel->activeSelf());
    EXPECT_FALSE(f.gm->isLevelCompleted);
    f.t.Frame(Frames(2) - 1);
    EXPECT_TRUE(f.cargo(3)->activeSelf());
    f.t.Frame();
    EXPECT_FALSE(f.cargo(3)->activeSelf());  // the hide
    f.t.Frame();
    EXPECT_TRUE(f.cargo(3)->activeSelf());  // undone by the next per-frame step
}

TEST(Zones, TollFlagBelongsToTheTruckAcrossOverlappingGates) {
    OutcomeFixture f;
    f.StartDriving();
    auto a = f.TollGate("Gate A"), b = f.TollGate("Gate B");
    f.t.ClearLog();

    f.Enter(*a.volume);
    EXPECT_TRUE(a.up->isPlaying());
    EXPECT_FALSE(f.trigger()->istoll);
    f.Enter(*b.volume);  // still inside A: B stays down
    EXPECT_FALSE(b.up->isPlaying());
    EXPECT_EQ(f.t.Log(), std::vector<std::string>{"Toll"});

    f.Exit(*b.volume);  // the first exit lowers the gate being left
    EXPECT_TRUE(b.down->isPlaying());
    EXPECT_FALSE(a.down->isPlaying());
    EXPECT_TRUE(f.trigger()->istoll);
    f.Exit(*a.volume);
    EXPECT_FALSE(a.down->isPlaying());
    f.t.Advance(2);
    EXPECT_NEAR(a.up->gameObject().transform().localEulerAngles().z, 80, 1e-3);  // A stays up
    EXPECT_EQ(f.t.LogCount("Toll"), 1u);
}

TEST(Zones, ATollGateRisesOnEntryAndFallsOnExit) {
    OutcomeFixture f;
    f.StartDriving();
    auto gate = f.TollGate("Gate");
    engine::Transform& barrier = gate.up->gameObject().transform();
    f.Enter(*gate.volume);
    f.t.Frame(Frames(0.5));
    EXPECT_NEAR(barrier.localEulerAngles().z, 40, 1e-3);
    f.Exit(*gate.volume);  // the latest restart wins: it comes down from where it got to
    EXPECT_FALSE(gate.up->isPlaying());
    f.t.Frame(Frames(1));
    EXPECT_NEAR(barrier.localEulerAngles().z, 0, 1e-3);
    f.Exit(*gate.volume);  // a second exit finds the flag set
    EXPECT_FALSE(gate.down->isPlaying());
    f.Enter(*gate.volume);
    EXPECT_TRUE(gate.up->isPlaying());
}

TEST(Zones, AGateWithoutABarrierStillTakesTheFlag) {
    OutcomeFixture f;
    f.StartDriving();
    engine::Collider* bare = f.Zone("Toll");
    f.Enter(*bare);
    EXPECT_FALSE(f.trigger()->istoll);
    f.Exit(*bare);
    EXPECT_TRUE(f.trigger()->istoll);
}
