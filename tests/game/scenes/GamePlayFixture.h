#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoad.h"
#include "game/menus/TrucksSelection.h"
#include "game/progress/ProgressKeys.h"
#include "game/scenes/GamePlayScene.h"

namespace scenes_test {

// The shipped content, read once for the whole test program.
inline const game::GamePlayContent& Shipped() {
    static const game::GamePlayContent content = game::LoadGamePlayContent().value();
    return content;
}

// The real gameplay scene, built from the shipped content and opened on one level.
struct GamePlay {
    engine::testing::TestWorld t;
    game::GameManager* gm = nullptr;

    explicit GamePlay(int level, int truck = 0, const game::GamePlayContent& content = Shipped()) {
        engine::Prefs().SetInt(game::keys::Level, level);
        engine::Prefs().SetInt(game::keys::UnlockedMission, level);
        game::TrucksSelection::vehicleIndex = truck;
        t->RegisterScene({"Game Play", [&content](engine::World& w) { game::BuildGamePlay(w, content); }});
        t->LoadSceneNow(0);
        t.Frame();
        gm = game::GameManager::instance.get();
    }

    engine::GameObject* Find(const std::string& name) const {
        for (engine::GameObject* root : const_cast<GamePlay*>(this)->t->Roots()) {
            if (root->name() == name) return root;
            if (engine::GameObject* o = root->Find(name)) return o;
        }
        return nullptr;
    }
    engine::GameObject* truck() const { return gm->activetruck.get(); }
    engine::TruckController* controller() const { return gm->currentTruckController(); }
    float fuel() const { return gm->fuelConsumption->value(); }
    bool ended() const { return gm->isLevelCompleted || gm->isLevelFailed; }

    // The objective's OK, then the wait until the player has control.
    void Start() {
        gm->ObjectiveOKButton();
        t.RunUntil([&] { return gm->isGameStarted; }, 7);
    }
    // The autopilot to the finish; false when the level has not ended within `maxSeconds`.
    bool DriveToFinish(double maxSeconds, const std::function<void()>& eachFrame = {}) {
        if (!game::StartDriveToFinish(t.world())) return false;
        return t.RunUntil(
            [&] {
                if (eachFrame) eachFrame();
                return game::DriveFinished(t.world());
            },
            maxSeconds);
    }
};

}  // namespace scenes_test
