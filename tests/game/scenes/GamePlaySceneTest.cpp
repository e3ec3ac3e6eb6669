/*
 * Opens the game-play scene for a chosen level and checks what was built against the shipped data,
 * then plays it to check sounds, cargo, camera views, refuelling and the autopilot. Most tests go
 * through a `GamePlay`, which gives the level controller as `gm`, the simulated world as `t` and
 * the driven truck; time passes only when a test advances that world. Level numbers count from 1
 * in parameters and saved preferences, while the controller's and the catalogue's lists count from
 * 0, hence the `level - 1` throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/ChaseCamera.h"
#include "game/common/AudioControlls.h"
#include "game/level/LevelRoad.h"
#include "game/level/PlayerTrigger.h"
#include "tests/game/scenes/GamePlayFixture.h"

using engine::GameObject;
using scenes_test::GamePlay;
using scenes_test::Shipped;

namespace {

TEST(GamePlayScene, EveryFieldOfTheLevelControllerIsWired) {
    GamePlay p(1);
    game::GameManager* gm = p.gm;
    // A braced list in a range loop must hold one type, so the controller's references are checked
    // in two loops, one for each type. Taking addresses leaves the references themselves uncopied.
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
    // The gauge opens full: its value equals its maximum of 200.
    EXPECT_EQ(gm->fuelConsumption->value(), 200);
    EXPECT_EQ(gm->life, 0);
    EXPECT_GT(gm->levelCompleteTime, 0);
    EXPECT_GT(gm->levelFailedTime, 0);
    EXPECT_TRUE(gm->truckCamera->GetComponent<engine::ChaseCamera>());
}

// Each sound on the bus whose volume the player sets for it; the typewriter on its quiet tick.
TEST(GamePlayScene, EverySoundPlaysOnItsBus) {
    using engine::AudioBus;
    GamePlay p(1);
    p.Start();
    // One frame runs after the start, so that the `playing` column below is compared with a scene
    // already under way.
    p.t.Frame();
    auto* sounds = game::AudioControlls::instance.get();
    // Asserted rather than expected, because the next line reads through both pointers.
    ASSERT_TRUE(sounds && sounds->typeClip);
    EXPECT_EQ(sounds->typeClip->clip->name, "Type");
    const struct {
        const char* object;
        AudioBus bus;
        bool playing;
    } cases[] = {
        {"BackGroundMusic", AudioBus::Music, true},
        {"RadioMusic", AudioBus::Music, false},
        {"EngineSound", AudioBus::Engine, true},
    };
    // The radio is expected to be present and on the music bus yet silent, while the background
    // music and the engine are heard from the start.
    for (const auto& c : cases) {
        GameObject* o = p.Find(c.object);
        ASSERT_TRUE(o) << c.object;
        auto* source = o->GetComponent<engine::AudioSource>();
        ASSERT_TRUE(source) << c.object;
        EXPECT_EQ(source->bus, c.bus) << c.object;
        EXPECT_EQ(source->isPlaying(), c.playing) << c.object;
    }
    // The effects are checked for their bus alone; whether they are playing depends on the moment,
    // so it is left out.
    for (const auto& source : {sounds->clickClip, sounds->playClip, sounds->starClip, sounds->typeClip})
        EXPECT_EQ(source->bus, AudioBus::Effects) << source->clip->name;
}

class LevelsOfTheScene : public ::testing::TestWithParam<int> {};

// The controller reads every level's name, countdown and objective and switches every level's
// root; of the objects, the scene holds only those of the level it plays.
TEST_P(LevelsOfTheScene, OnlyThePlayedLevelIsBuiltAndEveryLevelKeepsItsRootAndValues) {
    // The parameter counts from 1 and the lists from 0, so level 5 is entry 4.
    const size_t played = size_t(GetParam() - 1);
    GamePlay p(GetParam());
    game::GameManager* gm = p.gm;
    // The loop below uses one index for both the controller's levels and the shipped ones, so a
    // wrong count has to end the test here.
    ASSERT_EQ(gm->levels.size(), 15u);
    for (size_t i = 0; i < gm->levels.size(); ++i) {
        const game::LevelsInfo& info = gm->levels[i];
        const game::LevelSpec& spec = Shipped().levels[i];
        EXPECT_EQ(info.levelName, spec.name);
        EXPECT_EQ(info.levelTime, spec.levelTime);
        EXPECT_EQ(info.ObjectiveText, spec.objective);
        ASSERT_TRUE(info.level);
        EXPECT_EQ(info.level->name(), spec.name);
        EXPECT_EQ(info.level->activeSelf(), i == played) << "only the level being played is on";
        // An unplayed level is an empty root: the name, time and objective remain, but there are
        // no children and no references into the scene. Code that picks another level must build
        // it before using its spawn point or finish.
        if (i != played) {
            EXPECT_EQ(info.level->childCount(), 0u) << spec.name;
            EXPECT_FALSE(info.spawnPoint || info.FinishPoint || info.camera || info.finishCutScene);
        }
    }
    const game::LevelsInfo& info = gm->levels[played];
    const game::LevelSpec& spec = Shipped().levels[played];
    ASSERT_TRUE(info.spawnPoint && info.camera && info.finishCutScene);
    auto* finish = info.FinishPoint->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(finish);
    EXPECT_EQ(info.FinishPoint->tag, "Finish");
    EXPECT_TRUE(finish->isTrigger);
    EXPECT_TRUE(finish->enabled()) << "opened by the level controller";
    EXPECT_FALSE(info.finishCutScene->activeSelf());
    // the cut-scene camera looks at the truck parked at the finish
    const engine::Transform& eye = info.camera->transform();
    const engine::Vec3 toFinish = glm::normalize(info.FinishPoint->transform().position() - eye.position());
    // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.95
    // allows the finish to lie about 18 degrees off the camera's axis.
    EXPECT_GT(glm::dot(eye.forward(), toFinish), 0.95f);
    EXPECT_EQ(gm->fulePoint.size(), spec.fuelStations.size());
    for (const auto& station : gm->fulePoint) EXPECT_EQ(station->tag, "Refuele");
}

// The end of `Range` is exclusive, so this runs levels 1 to 15.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelsOfTheScene, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A saved level the scene has not got plays the nearest one, built like any other.
TEST(GamePlayScene, ASavedLevelOutOfRangePlaysTheNearestLevel) {
    // Each pair is the saved number, counted from 1, and the expected index, counted from 0. A
    // saved 16 therefore gives 14, the last level, and both 0 and -3 give 0, the first.
    for (const auto& [saved, played] :
         {std::pair{0, 0}, std::pair{-3, 0}, std::pair{16, 14}, std::pair{99, 14}}) {
        GamePlay p(saved);
        EXPECT_EQ(p.gm->currentLevelNo, played) << saved;
        const game::LevelsInfo& info = p.gm->levels[size_t(played)];
        EXPECT_TRUE(info.level->activeSelf()) << saved;
        // A spawn point shows that the level was really built, since the root of an unbuilt level
        // can be active without one.
        EXPECT_TRUE(info.spawnPoint) << saved;
    }
}

// The scene builds the level saved when it opens; one saved after that, before the controller
// starts, is built when the controller picks it.
TEST(GamePlayScene, ALevelSavedAfterTheSceneOpensIsBuiltWhenTheControllerStarts) {
    // The world is set up by hand here because the saved level has to change between loading the
    // scene and running its first frame.
    engine::testing::TestWorld t;
    engine::Prefs().SetInt(game::keys::Level, 2);
    game::TrucksSelection::vehicleIndex = 0;
    t->RegisterScene({"Game Play", [](engine::World& w) { game::BuildGamePlay(w, Shipped()); }});
    t->LoadSceneNow(0);
    // The order matters: level 2 is saved when the scene loads, and level 5 replaces it before the
    // frame in which the controller starts.
    engine::Prefs().SetInt(game::keys::Level, 5);
    t.Frame();
    game::GameManager* gm = game::GameManager::instance.get();
    ASSERT_TRUE(gm);
    EXPECT_EQ(gm->currentLevelNo, 4);
    const game::LevelsInfo& info = gm->levels[4];
    ASSERT_TRUE(info.spawnPoint && info.FinishPoint);
    EXPECT_TRUE(info.level->activeSelf());
    EXPECT_TRUE(info.FinishPoint->GetComponent<engine::BoxCollider>()->enabled());
    // The truck must stand at the late-built level's spawn point, not where level 2 would have put
    // it.
    EXPECT_LT(glm::length(gm->activetruck->transform().position() - info.spawnPoint->transform().position()),
              0.01f);
    // Index 1 is level 2, built when the scene opened; its root has to be off once level 5 is
    // chosen.
    EXPECT_FALSE(gm->levels[1].level->activeSelf());
    gm->ObjectiveOKButton();
    ASSERT_TRUE(t.RunUntil([&] { return gm->isGameStarted; }, 7));
    // The autopilot accepts only a running level with a truck on it, so its success shows the
    // late-built level can be driven.
    EXPECT_TRUE(game::StartDriveToFinish(t.world()));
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
        // Three fixed parts and ten cargo pieces make 13. The count is asserted because the
        // children are fetched by index below.
        ASSERT_EQ(truck->childCount(), 13u);
        EXPECT_EQ(truck->GetChild(0)->name(), "Body");
        EXPECT_EQ(truck->GetChild(1)->name(), "Cabin");
        EXPECT_EQ(truck->GetChild(2)->name(), "Wheels");
        EXPECT_EQ(truck->GetChild(2)->childCount(), 6u);
        // `c` counts from 0 while the names count from 1: for `c` = 0 the piece is child 3 and its
        // name begins with "Cargo 1".
        for (int c = 0; c < 10; ++c) {
            GameObject* piece = truck->GetChild(size_t(3 + c));
            EXPECT_EQ(piece->name(),
                      "Cargo " + std::to_string(c + 1) + " " + Shipped().cargo[size_t(c)].name);
            const game::CargoPiece& shipped = Shipped().cargo[size_t(c)];
            // its parts, and one more for its ties when it is tied down
            EXPECT_EQ(piece->childCount(),
                      shipped.parts.size() + (shipped.ties == game::CargoPiece::Ties::None ? 0 : 1));
        }
    }
}

class CargoOfLevel : public ::testing::TestWithParam<int> {};

// The cargo table: the level's own piece rides on the truck, and only that one.
TEST_P(CargoOfLevel, ItsPieceIsOnTheTruck) {
    const int level = GetParam();
    GamePlay p(level);
    p.Start();
    // The cargo may appear a little after the start, so the level runs for 2.5 seconds before the
    // children are examined.
    p.t.Advance(2.5);
    // Takes the level's index from 0 and gives the truck's child index, 3 to 12, or a negative
    // number for a level without cargo. When it is negative, the loop below requires all ten
    // pieces to be off.
    const int child = game::CargoChild(level - 1);
    for (int c = 3; c <= 12; ++c)
        EXPECT_EQ(p.truck()->GetChild(size_t(c))->activeSelf(), c == child) << "child " << c;
    if (child >= 0) {
        // the objective names what is on the truck
        std::string piece = Shipped().cargo[size_t(child - 3)].name;
        for (char& ch : piece) ch = char(std::tolower(ch));
        // Only the first word of the piece's name is looked for; a name without a space is used
        // whole, as `find` then returns `npos` and `substr` takes everything.
        const std::string word = piece.substr(0, piece.find(' '));
        const std::string objective = p.gm->levels[size_t(level - 1)].ObjectiveText;
        // Two pieces are worded differently in the objectives: "logs" is looked for as "timber",
        // and "fuel" as the longer "fuel tank".
        const std::string alias = word == "logs" ? "timber" : word == "fuel" ? "fuel tank" : word;
        EXPECT_NE(objective.find(alias), std::string::npos) << objective;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CargoOfLevel, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Whether the segment from `a` to `b` passes through `box`, given in the axes of `frame`.
bool Crosses(const engine::Transform& frame, const engine::FrameBox& box, engine::Vec3 a, engine::Vec3 b) {
    // Moving both ends into the frame's axes turns a tilted box into an axis-aligned one, so each
    // axis can be tested separately.
    a = frame.InverseTransformPoint(a);
    b = frame.InverseTransformPoint(b);
    // `in` and `out` bound the part of the segment still inside the box, as fractions from `a` (0)
    // to `b` (1). Starting at 0 and 1 ignores hits beyond either end.
    float in = 0, out = 1;
    for (int k = 0; k < 3; ++k) {
        const float d = b[k] - a[k];
        // A segment parallel to this pair of faces would divide by almost zero. It either lies
        // between them, leaving the interval unchanged, or misses the box altogether.
        if (std::fabs(d) < 1e-6f) {
            if (a[k] < box.min[k] || a[k] > box.max[k]) return false;
            continue;
        }
        // With a box from -1 to 1, `a` at -3 and `b` at 5 on this axis, `d` is 8, so the segment
        // enters at 0.25 and leaves at 0.5.
        float t0 = (box.min[k] - a[k]) / d, t1 = (box.max[k] - a[k]) / d;
        // A segment running towards the negative side meets the `max` face first, so the two
        // fractions change places.
        if (t0 > t1) std::swap(t0, t1);
        in = std::max(in, t0);
        out = std::min(out, t1);
        // The intervals of the axes must overlap; once entry comes after exit, no point is inside
        // on all of them. Equal values pass, so a mere touch counts as crossing.
        if (in > out) return false;
    }
    return true;
}

class CameraOverTheLoad : public ::testing::TestWithParam<int> {};

// Every truck with the level's cargo: the road's centre 30 m in front of the truck is in the
// picture, in a 16:9 window, and neither the cargo nor the cabin hides it in the chase views.
TEST_P(CameraOverTheLoad, TheRoadAheadIsInSightFromEveryView) {
    using View = engine::ChaseCamera::View;
    const int level = GetParam();
    GamePlay p(level);
    // The OK button puts the first truck on the road; the loop below replaces it with each truck
    // in turn.
    p.gm->ObjectiveOKButton();
    auto* chase = p.gm->truckCamera->GetComponent<engine::ChaseCamera>();
    auto* camera = p.gm->truckCamera->GetComponent<engine::Camera>();
    ASSERT_TRUE(chase && camera);
    const game::LevelRoad* road = p.gm->levels[size_t(level - 1)].level->GetComponent<game::LevelRoad>();
    ASSERT_NE(road, nullptr);
    const int child = game::CargoChild(level - 1);
    for (size_t truck = 0; truck < Shipped().trucks.size(); ++truck) {
        const std::string what = Shipped().trucks[truck].name + " on level " + std::to_string(level);
        p.truck()->SetActive(false);
        // The number has to be set before `Spawntruck`, and `p.truck()` read again after it, so
        // that `t` is the new truck.
        p.gm->currenttruckNo = int(truck);
        p.gm->Spawntruck();
        GameObject* t = p.truck();
        GameObject* cargo = child >= 0 ? t->GetChild(size_t(child)) : nullptr;
        // The cargo is switched on by hand, so the check need not wait for the level to load it.
        if (cargo) cargo->SetActive(true);
        p.t.Advance(0.5);
        const engine::Vec3 at = t->transform().position();
        // `Project` turns the truck's position into a distance along the road, so the point 30 m
        // on follows the bends.
        const engine::Vec3 ahead = road->road.PointAt(road->road.Project(at) + 30);
        for (View view : {View::Chase, View::FarChase, View::Cab}) {
            chase->view = view;
            // The camera needs a frame to take up the new view before its matrices and position
            // are read.
            p.t.Frame();
            const engine::Vec4 clip =
                camera->ProjectionMatrix(16.0f / 9) * camera->ViewMatrix() * engine::Vec4(ahead, 1);
            // A point behind the camera has a negative `w`, and dividing by it could bring the
            // point back within the picture's limits, so this is asserted first.
            ASSERT_GT(clip.w, 0) << what << ", view " << int(view);
            EXPECT_LT(std::fabs(clip.x / clip.w), 1) << what << ", view " << int(view);
            EXPECT_LT(std::fabs(clip.y / clip.w), 1) << what << ", view " << int(view);
            EXPECT_LT(clip.z / clip.w, 1) << what << ", view " << int(view);
            if (view == View::Cab) continue;
            const engine::Vec3 eye = chase->transform().position();
            if (cargo) {
                // `DrawnBox` is given in the object's own axes, which is why the same object's
                // transform is passed as the frame.
                EXPECT_FALSE(Crosses(cargo->transform(), engine::DrawnBox(*cargo), eye, ahead))
                    << what << ": the cargo hides the road, view " << int(view);
            }
            GameObject* cabin = t->GetChild(1);
            EXPECT_FALSE(Crosses(cabin->transform(), engine::DrawnBox(*cabin), eye, ahead))
                << what << ": the cabin hides the road, view " << int(view);
        }
        if (cargo) cargo->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CameraOverTheLoad, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Level 5's container, the tallest load, at speed and through the bends: the camera keeps up.
TEST(GamePlayScene, TheChaseViewsSeeTheRoadAheadOverTheContainerWhileDriving) {
    using View = engine::ChaseCamera::View;
    // Each view gets a fresh scene, so both drives begin at the level's start.
    for (View view : {View::Chase, View::FarChase}) {
        GamePlay p(5);
        auto* chase = p.gm->truckCamera->GetComponent<engine::ChaseCamera>();
        chase->view = view;
        p.Start();
        GameObject* cargo = p.truck()->GetChild(size_t(game::CargoChild(4)));
        // The sight line is checked against the container, so the drive waits until it is on the
        // truck.
        ASSERT_TRUE(p.t.RunUntil([&] { return cargo->activeSelf(); }, 3));
        ASSERT_TRUE(game::StartDriveToFinish(p.t.world()));
        const game::LevelRoad* road = p.gm->levels[4].level->GetComponent<game::LevelRoad>();
        float fastest = 0;
        // Sixty steps of a quarter second sample 15 seconds of driving.
        for (int i = 0; i < 60; ++i) {
            p.t.Advance(0.25);
            fastest = std::max(fastest, p.controller()->speedKmh());
            const engine::Vec3 at = p.truck()->transform().position();
            const engine::Vec3 ahead = road->road.PointAt(road->road.Project(at) + 30);
            EXPECT_FALSE(
                Crosses(cargo->transform(), engine::DrawnBox(*cargo), chase->transform().position(), ahead))
                << "view " << int(view) << " at " << i * 0.25 << " s, " << p.controller()->speedKmh()
                << " km/h";
        }
        // Guards the loop above: a truck that hardly moved would pass the sight checks without
        // testing the camera at speed.
        EXPECT_GT(fastest, 40) << "view " << int(view);
    }
}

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
    // The total earnings reaching -100 serve as the sign that the truck has stopped and paid for
    // fuel.
    ASSERT_TRUE(p.t.RunUntil([] { return engine::Prefs().GetInt(game::keys::TotalEarning) == -100; }, 120));
    EXPECT_GT(p.fuel(), 199.9f);
    EXPECT_TRUE(refuel->activeSelf());
    EXPECT_FALSE(p.gm->gamePlayPanel->activeSelf());
    // The panel's time is bracketed: the driving interface is still hidden after 1.9 seconds and
    // back after 2.1.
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
    // Waits beyond the two seconds or so after which the panel would normally bring the driving
    // interface back.
    p.t.Advance(2.5);
    EXPECT_FALSE(p.Find("RefuelPanel")->activeSelf());
    EXPECT_FALSE(p.gm->gamePlayPanel->activeSelf());
}

TEST(GamePlayScene, DriveToFinishNeedsASpawnedTruckOnARunningLevel) {
    GamePlay p(2);
    const engine::Status early = game::StartDriveToFinish(p.t.world());
    // The error can be read only from a failed status, so failure is asserted before the text is
    // compared.
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "no truck on the road (the objective's OK button spawns it)");
    EXPECT_FALSE(game::DriveFinished(p.t.world()));
    p.Start();
    EXPECT_TRUE(game::StartDriveToFinish(p.t.world()));
    p.gm->GameFailed();
    // A failed level counts as a finished drive too, so code waiting on the autopilot does not
    // wait for a finish that cannot come.
    EXPECT_TRUE(game::DriveFinished(p.t.world()));
    const engine::Status late = game::StartDriveToFinish(p.t.world());
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "a level that has ended");
    // the autopilot lets go of an ended level, so the brakes stay on
    p.t.Advance(0.5);
    EXPECT_EQ(p.controller()->controls.brake, 1);
}

}  // namespace
