#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using engine::Vec3;
using scenes_test::GamePlay;

namespace {

// How high a toll barrier's free end stands above its pivot, in metres.
float BarrierLift(GamePlay& p, int level, size_t gate) {
    const std::string name = std::to_string(level) + "-" + std::to_string(gate + 1);
    GameObject* pivot = p.Find("Barrier " + name);
    GameObject* arm = p.Find("BarrierArm " + name);
    if (!pivot || !arm) return -1;
    return arm->transform().TransformPoint({0.5f, 0, 0}).y - pivot->transform().position().y;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

// The free truck on the autopilot reaches every finish with time and fuel to spare, on the road
// all the way, through raised barriers, filling up at the first station it passes.
TEST_P(EveryLevel, TheAutopilotCompletesItWithinItsCountdownAndFuel) {
    const int level = GetParam();
    const game::LevelSpec& spec = scenes_test::Shipped().levels[size_t(level - 1)];
    GamePlay p(level);
    p.Start();

    float lowestFuel = p.fuel(), furthestOff = 0;
    std::vector<float> liftAtGate(spec.tollGates.size(), -1);
    const float truckLength = scenes_test::Shipped().trucks[0].bodySize.z;
    ASSERT_TRUE(p.DriveToFinish(spec.levelTime + 30, [&] {
        lowestFuel = std::min(lowestFuel, p.fuel());
        if (p.gm->isFuel) return;  // parked at the finish by the cut-scene
        const Vec3 at = p.truck()->transform().position();
        furthestOff = std::max(furthestOff, spec.road.DistanceTo(at));
        const float front = spec.road.Project(at) + truckLength / 2;
        for (size_t g = 0; g < spec.tollGates.size(); ++g)
            if (liftAtGate[g] < 0 && front >= spec.tollGates[g]) liftAtGate[g] = BarrierLift(p, level, g);
    }));
    EXPECT_TRUE(p.gm->isLevelCompleted) << p.gm->levelFailedText->text;
    EXPECT_FALSE(p.gm->isLevelFailed);
    EXPECT_GT(p.gm->levelTime, 0);
    EXPECT_GT(lowestFuel, 0);
    EXPECT_LT(furthestOff, spec.roadWidth / 2 - 1.5f);
    for (size_t g = 0; g < liftAtGate.size(); ++g)
        EXPECT_GT(liftAtGate[g], 0.7f * spec.roadWidth / 2) << "gate " << g + 1;
    EXPECT_EQ(engine::Debug::Count("Toll"), spec.tollGates.size());
    for (const std::string& line : engine::Debug::Lines())
        EXPECT_NE(line.rfind("truck recovered to the road at ", 0), 0u) << "the autopilot needs no help";
    // every station goes off with the first one used, so one stop at the most
    EXPECT_EQ(engine::Prefs().GetInt(game::keys::TotalEarning), spec.fuelStations.empty() ? 0 : -100);
    if (spec.cutSceneFinish) {
        const game::LevelsInfo& info = p.gm->levels[size_t(level - 1)];
        EXPECT_FALSE(info.finishCutScene->activeSelf());
        EXPECT_FALSE(info.FinishPoint->GetComponent<engine::BoxCollider>()->enabled());
        EXPECT_LT(glm::length(p.truck()->transform().position() - info.FinishPoint->transform().position()),
                  0.01f);
    }
    std::printf("level %2d: countdown %3.0f s, driven in %5.1f s, %4.1f s left, lowest fuel %3.0f\n", level,
                spec.levelTime, spec.levelTime - p.gm->levelTime, p.gm->levelTime, lowestFuel);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
