#pragma once
#include <string>
#include <vector>

#include "GameplayStage.h"
#include "engine/audio/Audio.h"
#include "engine/core/Physics.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TruckController.h"
#include "game/common/AudioControlls.h"
#include "game/level/GameManager.h"
#include "game/level/PlayerTrigger.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"

// A gameplay scene in code with the real level controller: fifteen levels, two trucks with their
// cargo children (3..12), fuel stations, panels, music and the sound player. A frame step that a
// float holds exactly keeps the delays on exact frames.
struct OutcomeFixture : GameplayStage<game::GameManager> {
    static constexpr double kStep = 0.0625;
    static constexpr int kLevels = 15;

    engine::AudioSource *click = nullptr, *complete = nullptr, *failed = nullptr;
    std::vector<engine::GameObject*> finishes, cutScenes, cameras, trucks, stations;
    engine::ChaseCamera* chase = nullptr;
    engine::Slider* fuel = nullptr;
    engine::GameObject* zones = nullptr;

    struct Options {
        int level = 1;
        int truck = 0;
    };

    explicit OutcomeFixture(Options o) : GameplayStage(kStep, o.level, o.truck) {
        engine::World& w = t.world();
        engine::World::BuildScope scope(w);
        gm = t.Create("GameManager")->AddComponent<game::GameManager>();
        gm->levelCompleteTime = 1;
        gm->levelFailedTime = 1.5f;

        engine::GameObject* player = t.Create("SoundPlayer");
        player->AddComponent<engine::AudioSource>();
        auto* sounds = player->AddComponent<game::AudioControlls>();
        click = player->AddComponent<engine::AudioSource>();
        complete = player->AddComponent<engine::AudioSource>();
        failed = player->AddComponent<engine::AudioSource>();
        sounds->clickClip = click;
        sounds->levelCompleteClip = complete;
        sounds->levelFailedClip = failed;

        for (int i = 0; i < kLevels; ++i) {
            engine::GameObject* root = t.Create("Level " + std::to_string(i + 1));
            root->SetActive(false);
            engine::GameObject* spawn = t.Create("Spawn", root);
            spawn->transform().localPosition = {0, 1, 5.0f * i};
            engine::GameObject* finish = t.Create("FinishPoint", root);
            finish->tag = "Finish";
            finish->transform().localPosition = {3, 1, 400};
            finish->transform().setLocalEulerAngles({0, 90, 0});
            auto* box = finish->AddComponent<engine::Collider>();
            box->isTrigger = true;
            box->setEnabled(false);
            engine::GameObject* cutScene = Inactive("FinishCutScene", root);
            engine::GameObject* camera = t.Create("CutSceneCamera", cutScene);
            game::LevelsInfo info;
            info.levelName = root->name();
            info.level = root;
            info.spawnPoint = spawn;
            info.FinishPoint = finish;
            info.camera = camera;
            info.finishCutScene = cutScene;
            info.levelTime = 120;
            info.ObjectiveText = "Objective";
            gm->levels.push_back(info);
            finishes.push_back(finish);
            cutScenes.push_back(cutScene);
            cameras.push_back(camera);
        }
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* truck = t.Create("Truck " + std::to_string(i));
            truck->AddComponent<engine::Rigidbody>();
            truck->AddComponent<engine::TruckController>();
            truck->AddComponent<game::PlayerTrigger>();
            for (int c = 0; c < 13; ++c) {
                engine::GameObject* child = t.Create("Child " + std::to_string(c), truck);
                if (c >= 3) child->SetActive(false);
            }
            truck->SetActive(false);
            gm->trucks.emplace_back(truck);
            trucks.push_back(truck);
        }
        for (int i = 0; i < 2; ++i) {
            stations.push_back(t.Create("FuelStation " + std::to_string(i)));
            gm->fulePoint.emplace_back(stations.back());
        }
        engine::GameObject* camera = t.Create("TruckCamera");
        chase = camera->AddComponent<engine::ChaseCamera>();
        gm->truckCamera = camera;
        gm->backGroundMusic = t.Create("BackGroundMusic");
        gm->radioMusic = t.Create("RadioMusic");

        engine::GameObject* canvas = t.Create("Canvas");
        gm->gamePlayPanel = t.Create("GamePlayPanel", canvas);
        gm->timeRemainingText = t.Create("Timer", gm->gamePlayPanel.get())->AddComponent<engine::Text>();
        fuel = t.Create("Fuel", gm->gamePlayPanel.get())->AddComponent<engine::Slider>();
        fuel->SetRange(0, 200);
        fuel->setValue(150);
        gm->fuelConsumption = fuel;
        gm->objectivePanel = Inactive("ObjectivePanel", canvas);
        gm->pausePanel = Inactive("PausePanel", canvas);
        gm->fuellow = Inactive("FuelLow", canvas);
        gm->levelCompletPanel = Inactive("LevelCompletePanel", canvas);
        gm->finalScoreText =
            t.Create("FinalScoreText", gm->levelCompletPanel.get())->AddComponent<engine::Text>();
        gm->levelFailedPanel = Inactive("LevelFailedPanel", canvas);
        gm->levelFailedText =
            t.Create("LevelFailedText", gm->levelFailedPanel.get())->AddComponent<engine::Text>();
        gm->levelFailedText->text = "designers' text";
        gm->fuelEndText = t.Create("FuelEndText", gm->levelFailedPanel.get())->AddComponent<engine::Text>();
        gm->loadingPanel = Inactive("LoadingPanel", canvas);
        zones = t.Create("Zones");
    }
    OutcomeFixture() : OutcomeFixture(Options{}) {}
    engine::GameObject* truck() const { return gm->activetruck.get(); }
    engine::TruckController* controller() const { return truck()->GetComponent<engine::TruckController>(); }
    engine::Rigidbody* body() const { return truck()->GetComponent<engine::Rigidbody>(); }
    game::PlayerTrigger* trigger() const { return truck()->GetComponent<game::PlayerTrigger>(); }
    engine::GameObject* cargo(int child) const { return truck()->GetChild(static_cast<size_t>(child)); }

    // A trigger volume with a tag, as the road carries them.
    engine::Collider* Zone(const std::string& tag, const std::string& name = "Zone") {
        engine::GameObject* o = t.Create(name, zones);
        o->tag = tag;
        auto* c = o->AddComponent<engine::Collider>();
        c->isTrigger = true;
        return c;
    }
    // A toll volume with a barrier whose "TollUp" and "TollDown" tweens swing it up and down.
    struct Gate {
        engine::Collider* volume;
        engine::TweenAnimation* up;
        engine::TweenAnimation* down;
    };
    Gate TollGate(const std::string& name) {
        engine::Collider* volume = Zone("Toll", name);
        engine::GameObject* barrier = t.Create("Barrier", &volume->gameObject());
        auto add = [&](const char* id, float angle) {
            auto* tween = barrier->AddComponent<engine::TweenAnimation>();
            tween->id = id;
            tween->animationType = engine::TweenType::LocalRotate;
            tween->endValue = {0, 0, angle};
            tween->duration = 1;
            tween->ease = engine::Ease::Linear;
            return tween;
        };
        engine::TweenAnimation* up = add("TollUp", 80);
        engine::TweenAnimation* down = add("TollDown", 0);
        return {volume, up, down};
    }
    void Enter(engine::Collider& zone) { t->SendTriggerEnter(*truck(), zone); }
    void Exit(engine::Collider& zone) { t->SendTriggerExit(*truck(), zone); }
};

// Whole frames of the fixture's step in `seconds`.
inline int Frames(double seconds) {
    return static_cast<int>(seconds / OutcomeFixture::kStep + 0.5);
}
