#pragma once
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"

// What the gameplay fixtures share: the saved level and chosen truck are in place before the
// scene is built, and the chosen truck goes back to the first one afterwards.
template <class Manager>
struct GameplayStage {
    engine::testing::TestWorld t;
    Manager* gm = nullptr;

    GameplayStage(double frameStep, int level, int truck) : t(frameStep) {
        engine::Prefs().SetInt(game::keys::Level, level);
        game::TrucksSelection::vehicleIndex = truck;
    }
    ~GameplayStage() { game::TrucksSelection::vehicleIndex = 0; }
    GameplayStage(const GameplayStage&) = delete;
    GameplayStage& operator=(const GameplayStage&) = delete;

    engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = t.Create(name, parent);
        o->SetActive(false);
        return o;
    }

    // Level start and the objective confirmed `seconds` before now.
    void ConfirmObjective(double seconds) {
        t.Frame();
        gm->ObjectiveOKButton();
        t.Advance(seconds);
    }
    // The 6 s wait over and control given.
    void StartDriving() {
        ConfirmObjective(6);
        t.Frame();
    }
};
