/*
 * Builds a small playable scene in code so the level controller can be stepped frame by frame in
 * tests. The base stage stores the level and truck choice first; the fixture constructor then
 * creates the objects, wires them into `gm` and keeps raw pointers to those that tests inspect.
 * Both losing outcomes are replaced by counters, so a test can run past a loss and see how many
 * times it was reported.
 */
#pragma once
#include <string>
#include <vector>

#include "GameplayStage.h"
#include "engine/audio/Audio.h"
#include "engine/core/Physics.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TruckController.h"
#include "game/common/AudioControlls.h"
#include "game/level/GameManager.h"
#include "game/level/TypeWriterTextEffects.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"

// A level controller whose outcomes only count their calls, so the per-frame step can be watched.
class WatchedManager : public game::GameManager {
public:
    int timeOvers = 0;
    int levelFails = 0;
    // Does not call the base version, so a loss leaves the scene as it was and a count above one
    // reveals a repeated call.
    void TimeOver() override { ++timeOvers; }
    void LevelFailed() override { ++levelFails; }
};

// A small gameplay scene in code: two levels, two trucks, the panels, texts and the sound player.
struct LevelFixture : GameplayStage<WatchedManager> {
    game::AudioControlls* sounds = nullptr;
    engine::AudioSource* click = nullptr;
    std::vector<engine::GameObject*> levelRoots, spawns, finishes, trucks;
    engine::ChaseCamera* chase = nullptr;
    engine::Text* timer = nullptr;
    engine::Slider* fuel = nullptr;

    struct Options {
        int level = 1;
        int truck = 0;
        double frameStep = 1.0 / 60;
    };

    // The base is constructed before this body runs, so the saved level and truck index are
    // already set when the first component is added.
    explicit LevelFixture(Options o) : GameplayStage(o.frameStep, o.level, o.truck) {
        engine::World& w = t.world();
        // Lives until the constructor returns, so the whole scene is created within it.
        engine::World::BuildScope scope(w);
        gm = t.Create("GameManager")->AddComponent<WatchedManager>();

        engine::GameObject* player = t.Create("SoundPlayer");
        player->AddComponent<engine::AudioSource>();
        sounds = player->AddComponent<game::AudioControlls>();
        // A second source on the same object; keeping the pointer avoids a lookup by type, which
        // could not tell the two apart.
        click = player->AddComponent<engine::AudioSource>();
        sounds->clickClip = click;

        const float times[] = {90, 90.5f};
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* root = t.Create("Level " + std::to_string(i + 1));
            root->SetActive(false);
            engine::GameObject* spawn = t.Create("Spawn", root);
            // Level 1 spawns at x 10 with yaw 30, level 2 at x 20 with yaw 60, so a truck placed
            // at the wrong spawn shows in both position and heading.
            spawn->transform().localPosition = {10.0f * (i + 1), 0, 5};
            spawn->transform().setLocalEulerAngles({0, 30.0f * (i + 1), 0});
            engine::GameObject* finish = t.Create("Finish", root);
            finish->AddComponent<engine::Collider>()->setEnabled(false);
            game::LevelsInfo info;
            info.levelName = root->name();
            info.level = root;
            info.spawnPoint = spawn;
            info.FinishPoint = finish;
            info.levelTime = times[i];
            info.ObjectiveText = "Objective " + std::to_string(i + 1);
            gm->levels.push_back(info);
            levelRoots.push_back(root);
            spawns.push_back(spawn);
            finishes.push_back(finish);
        }
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* truck = t.Create("Truck " + std::to_string(i));
            truck->AddComponent<engine::TruckController>();
            truck->SetActive(false);
            gm->trucks.emplace_back(truck);
            trucks.push_back(truck);
        }
        engine::GameObject* camera = t.Create("TruckCamera");
        chase = camera->AddComponent<engine::ChaseCamera>();
        gm->truckCamera = camera;
        gm->backGroundMusic = t.Create("BackGroundMusic");

        engine::GameObject* canvas = t.Create("Canvas");
        gm->gamePlayPanel = t.Create("GamePlayPanel", canvas);
        timer = t.Create("Timer", gm->gamePlayPanel.get())->AddComponent<engine::Text>();
        gm->timeRemainingText = timer;
        fuel = t.Create("Fuel", gm->gamePlayPanel.get())->AddComponent<engine::Slider>();
        // The range comes first so that 200 is already a valid value when the slider is filled to
        // its maximum.
        fuel->SetRange(0, 200);
        fuel->setValue(200);
        gm->fuelConsumption = fuel;
        gm->objectivePanel = Inactive("ObjectivePanel", canvas);
        engine::GameObject* label = t.Create("ObjectiveLabel", gm->objectivePanel.get());
        gm->objectiveText = label->AddComponent<engine::Text>();
        // Differs from both "Objective 1" and "Objective 2", so a test can tell whether the
        // level's own text replaced it.
        label->AddComponent<game::TypeWriterTextEffects>()->fullText = "designers' text";
        gm->pausePanel = Inactive("PausePanel", canvas);
        gm->fuellow = Inactive("FuelLow", canvas);
        // The manager is handed only the text inside this panel, not the panel itself.
        engine::GameObject* failed = Inactive("LevelFailedPanel", canvas);
        gm->fuelEndText = t.Create("FuelEndText", failed)->AddComponent<engine::Text>();
    }
    LevelFixture() : LevelFixture(Options{}) {}
    // `i` is zero-based and unchecked: only 0 and 1 exist.
    engine::TruckController* truck(int i) const { return trucks[i]->GetComponent<engine::TruckController>(); }
};
