#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/level/PlayerTrigger.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using scenes_test::GamePlay;
using scenes_test::Shipped;

namespace {

TEST(GamePlayScene, EveryFieldOfTheLevelControllerIsWired) {
    GamePlay p(1);
    game::GameManager* gm = p.gm;
    for (const auto* ref : {&gm->objectivePanel, &gm->gamePlayPanel, &gm->levelCompletPanel,
                            &gm->levelFailedPanel, &gm->pausePanel, &gm->loadingPanel, &gm->fuellow,
                            &gm->truckCamera, &gm->backGroundMusic, &gm->radioMusic})
        EXPECT_TRUE(*ref);
    for (const auto* ref : {&gm->levelFailedText, &gm->objectiveText, &gm->timeRemainingText,
                            &gm->loadingPercentageText, &gm->fuelEndText, &gm->finalScoreText})
        EXPECT_TRUE(*ref);
    ASSERT_TRUE(gm->fuelConsumption && gm->loadingBar);
    EXPECT_EQ(gm->fuelConsumption->minValue, 0);
    EXPECT_EQ(gm->fuelConsumption->maxValue, 200);
    EXPECT_EQ(gm->fuelConsumption->value(), 200);
    EXPECT_EQ(gm->life, 0);
    EXPECT_GT(gm->levelCompleteTime, 0);
    EXPECT_GT(gm->levelFailedTime, 0);
    EXPECT_TRUE(gm->truckCamera->GetComponent<engine::ChaseCamera>());

    ASSERT_EQ(gm->levels.size(), 15u);
    size_t stations = 0;
    for (size_t i = 0; i < gm->levels.size(); ++i) {
        const game::LevelsInfo& info = gm->levels[i];
        const game::LevelSpec& spec = Shipped().levels[i];
        EXPECT_EQ(info.levelName, spec.name);
        EXPECT_EQ(info.levelTime, spec.levelTime);
        EXPECT_EQ(info.ObjectiveText, spec.objective);
        EXPECT_EQ(info.level->activeSelf(), i == 0) << "only the level being played is on";
        ASSERT_TRUE(info.spawnPoint && info.camera && info.finishCutScene);
        auto* finish = info.FinishPoint->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(finish);
        EXPECT_EQ(info.FinishPoint->tag, "Finish");
        EXPECT_TRUE(finish->isTrigger);
        EXPECT_EQ(finish->enabled(), i == 0) << "opened by the level controller";
        EXPECT_FALSE(info.finishCutScene->activeSelf());
        // the cut-scene camera looks at the truck parked at the finish
        const engine::Transform& eye = info.camera->transform();
        const engine::Vec3 toFinish =
            glm::normalize(info.FinishPoint->transform().position() - eye.position());
        EXPECT_GT(glm::dot(eye.forward(), toFinish), 0.95f);
        stations += spec.fuelStations.size();
    }
    EXPECT_EQ(gm->fulePoint.size(), stations);
    for (const auto& station : gm->fulePoint) EXPECT_EQ(station->tag, "Refuele");
}

// Children 0 to 2 are body, cabin and wheels, 3 to 12 the cargo pieces in the catalogue's order.
TEST(GamePlayScene, EveryTruckIsBuiltWithItsPhysicsAndItsTenCargoPieces) {
    GamePlay p(1);
    ASSERT_EQ(p.gm->trucks.size(), Shipped().trucks.size());
    for (size_t i = 0; i < p.gm->trucks.size(); ++i) {
        GameObject* truck = p.gm->trucks[i].get();
        const game::TruckSpec& spec = Shipped().trucks[i];
        EXPECT_EQ(truck->name(), spec.name);
        EXPECT_TRUE(truck->GetComponent<game::PlayerTrigger>());
        EXPECT_TRUE(truck->GetComponent<engine::BoxCollider>());
        ASSERT_TRUE(truck->GetComponent<engine::Rigidbody>());
        auto* controller = truck->GetComponent<engine::TruckController>();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->mass, spec.mass);
        EXPECT_EQ(controller->engineForce, spec.engineForce);
        ASSERT_EQ(truck->childCount(), 13u);
        EXPECT_EQ(truck->GetChild(0)->name(), "Body");
        EXPECT_EQ(truck->GetChild(1)->name(), "Cabin");
        EXPECT_EQ(truck->GetChild(2)->name(), "Wheels");
        EXPECT_EQ(truck->GetChild(2)->childCount(), 6u);
        for (int c = 0; c < 10; ++c) {
            GameObject* piece = truck->GetChild(size_t(3 + c));
            EXPECT_EQ(piece->name(),
                      "Cargo " + std::to_string(c + 1) + " " + Shipped().cargo[size_t(c)].name);
            EXPECT_EQ(piece->childCount(), Shipped().cargo[size_t(c)].parts.size());
        }
    }
}

class CargoOfLevel : public ::testing::TestWithParam<int> {};

// The cargo table: the level's own piece rides on the truck, and only that one.
TEST_P(CargoOfLevel, ItsPieceIsOnTheTruck) {
    const int level = GetParam();
    GamePlay p(level);
    p.Start();
    p.t.Advance(2.5);
    const int child = game::CargoChild(level - 1);
    for (int c = 3; c <= 12; ++c)
        EXPECT_EQ(p.truck()->GetChild(size_t(c))->activeSelf(), c == child) << "child " << c;
    if (child >= 0) {
        // the objective names what is on the truck
        std::string piece = Shipped().cargo[size_t(child - 3)].name;
        for (char& ch : piece) ch = char(std::tolower(ch));
        const std::string word = piece.substr(0, piece.find(' '));
        const std::string objective = p.gm->levels[size_t(level - 1)].ObjectiveText;
        const std::string alias = word == "logs" ? "timber" : word == "fuel" ? "fuel tank" : word;
        EXPECT_NE(objective.find(alias), std::string::npos) << objective;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CargoOfLevel, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(GamePlayScene, LevelsFourAndEightHaveNoFuelStationsAndTheOthersKeepTheirs) {
    for (int level : {4, 8}) {
        GamePlay p(level);
        EXPECT_TRUE(Shipped().levels[size_t(level - 1)].fuelStations.empty());
        for (const auto& station : p.gm->fulePoint) EXPECT_FALSE(station->activeSelf()) << level;
    }
    GamePlay p(1);
    ASSERT_FALSE(Shipped().levels[0].fuelStations.empty());
    for (const auto& station : p.gm->fulePoint) EXPECT_TRUE(station->activeSelf());
}

// A fuel stop hides the driving interface; the refuel panel's relay brings it back.
TEST(GamePlayScene, AFuelStopShowsTheRefuelPanelAndThenTheDrivingInterfaceAgain) {
    GamePlay p(1);
    p.Start();
    GameObject* refuel = p.Find("RefuelPanel");
    ASSERT_TRUE(refuel);
    ASSERT_TRUE(game::StartDriveToFinish(p.t.world()));
    ASSERT_TRUE(p.t.RunUntil([] { return engine::Prefs().GetInt(game::keys::TotalEarning) == -100; }, 120));
    EXPECT_GT(p.fuel(), 199.9f);
    EXPECT_TRUE(refuel->activeSelf());
    EXPECT_FALSE(p.gm->gamePlayPanel->activeSelf());
    p.t.Advance(1.9);
    EXPECT_FALSE(p.gm->gamePlayPanel->activeSelf());
    p.t.Advance(0.2);
    EXPECT_FALSE(refuel->activeSelf());
    EXPECT_TRUE(p.gm->gamePlayPanel->activeSelf());
}

TEST(GamePlayScene, ALevelEndedDuringTheRefuelPanelKeepsTheDrivingInterfaceHidden) {
    GamePlay p(1);
    p.Start();
    ASSERT_TRUE(game::StartDriveToFinish(p.t.world()));
    ASSERT_TRUE(p.t.RunUntil([] { return engine::Prefs().GetInt(game::keys::TotalEarning) == -100; }, 120));
    p.gm->GameFailed();
    p.t.Advance(2.5);
    EXPECT_FALSE(p.Find("RefuelPanel")->activeSelf());
    EXPECT_FALSE(p.gm->gamePlayPanel->activeSelf());
}

TEST(GamePlayScene, DriveToFinishNeedsASpawnedTruckOnARunningLevel) {
    GamePlay p(2);
    const engine::Status early = game::StartDriveToFinish(p.t.world());
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "no truck on the road (the objective's OK button spawns it)");
    EXPECT_FALSE(game::DriveFinished(p.t.world()));
    p.Start();
    EXPECT_TRUE(game::StartDriveToFinish(p.t.world()));
    p.gm->GameFailed();
    EXPECT_TRUE(game::DriveFinished(p.t.world()));
    const engine::Status late = game::StartDriveToFinish(p.t.world());
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "a level that has ended");
    // the autopilot lets go of an ended level, so the brakes stay on
    p.t.Advance(0.5);
    EXPECT_EQ(p.controller()->controls.brake, 1);
}

TEST(GamePlayScene, OffTheBridgeIntoTheRiverFailsTheLevel) {
    GamePlay p(2);
    p.Start();
    ASSERT_FALSE(Shipped().levels[1].water.empty());
    p.controller()->controls.throttle = 1;
    const game::WaterSpan bridge = Shipped().levels[1].water[0];
    ASSERT_TRUE(p.t.RunUntil(
        [&] {
            return Shipped().levels[1].road.Project(p.truck()->transform().position()) >
                   (bridge.from + bridge.to) / 2;
        },
        60));
    p.controller()->controls.steer = 1;
    ASSERT_TRUE(p.t.RunUntil([&] { return p.gm->isLevelFailed; }, 10));
    EXPECT_TRUE(p.t.Logged("Water"));
    EXPECT_EQ(p.gm->levelFailedText->text, "TRY AGAIN! ");
}

}  // namespace
