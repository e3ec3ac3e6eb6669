#include "game/level/PlayerTrigger.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TweenAnimation.h"
#include "game/common/ScreenHelpers.h"
#include "game/level/GameManager.h"
#include "game/progress/Counters.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using screen::SetActive;

namespace {

constexpr float kFullTank = 200;
constexpr int kFuelPrice = 100;

// Restarts the tweens of that id on the first tween animation's object at or below the volume.
void RestartBarrier(engine::GameObject& volume, const std::string& id) {
    if (auto* anim = volume.GetComponentInChildren<engine::TweenAnimation>()) anim->RestartById(id);
}

}  // namespace

void PlayerTrigger::OnTriggerEnter(engine::Collider& other) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    engine::GameObject& zone = other.gameObject();
    const std::string& tag = zone.tag;
    const LevelsInfo* level = gm->currentLevel();

    if (tag == "Finish") {
        SetActive(gm->gamePlayPanel, false);
        gm->LevelCompleted();
        // also after a refused completion: the hide is undone by the per-frame cargo step
        if (const int child = CargoChild(gm->currentLevelNo); child >= 0)
            StartCoroutine(GameManager::SwitchCargo(child, false));
    } else if (tag == "CRefule") {
        if (auto* truck = gm->activetruck.get(); truck && level)
            if (auto* pose = level->FinishPoint.get()) {
                truck->transform().setPosition(pose->transform().position());
                truck->transform().setRotation(pose->transform().rotation());
            }
        gm->SettruckKinematic();
        gm->isFuel = true;
        if (auto* fuel = gm->fuelConsumption.get()) fuel->setValue(kFullTank);
        if (level) SetActive(level->finishCutScene, true);
        SetActive(gm->gamePlayPanel, false);
    } else if (tag == "Refuele") {
        for (const auto& station : gm->fulePoint) SetActive(station, false);
        if (auto* fuel = gm->fuelConsumption.get()) fuel->setValue(kFullTank);
        SetActive(gm->fuellow, false);
        // no balance check: the fuel is paid for even into debt
        counters::AddTo(engine::Prefs(), keys::TotalEarning, -kFuelPrice);
        SetActive(gm->gamePlayPanel, false);
    } else if (tag == "water") {
        gm->InTheWater();
        engine::Debug::Log("Water");
    } else if (tag == "Toll" && istoll) {
        RestartBarrier(zone, "TollUp");
        istoll = false;
        engine::Debug::Log("Toll");
    }
}

void PlayerTrigger::OnTriggerExit(engine::Collider& other) {
    // the flag is the truck's, not a gate's: the first exit lowers the gate being left
    if (other.gameObject().tag == "Toll" && !istoll) {
        RestartBarrier(other.gameObject(), "TollDown");
        istoll = true;
    }
}

void PlayerTrigger::OnCollisionEnter(engine::Collision&) {}

}  // namespace game
