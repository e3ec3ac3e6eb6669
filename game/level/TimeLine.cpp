/*
 * Offers the cut scenes' steps as methods that can be called by name: swapping two characters,
 * handing the view to the truck camera, ending the finish scene and disarming the finish. The
 * level is looked up afresh at each call, so the steps act on whichever one is current, and absent
 * objects are skipped.
 */
#include "game/level/TimeLine.h"

#include "engine/core/Physics.h"
#include "game/common/ScreenHelpers.h"
#include "game/level/GameManager.h"

namespace game {

using screen::SetActive;

namespace {

const LevelsInfo* CurrentLevel() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->currentLevel() : nullptr;
}

}  // namespace

void TimeLine::ChtrOff() {
    SetActive(chr1, false);
    SetActive(chr2, true);
}

void TimeLine::CameraOff() {
    if (const LevelsInfo* level = CurrentLevel()) SetActive(level->camera, false);
    if (GameManager* gm = GameManager::instance.get()) SetActive(gm->truckCamera, true);
}

void TimeLine::finishCutSceneOff() {
    if (const LevelsInfo* level = CurrentLevel()) SetActive(level->finishCutScene, false);
    // Runs even when no current level was found, after the cut scene has been hidden.
    if (GameManager* gm = GameManager::instance.get()) gm->LevelCompleted();
}

void TimeLine::finishPointOff() {
    // Just the collider is switched off; the finish object stays active and keeps its pose.
    if (const LevelsInfo* level = CurrentLevel())
        if (auto* finish = level->FinishPoint.get())
            if (auto* collider = finish->GetComponent<engine::Collider>()) collider->setEnabled(false);
}

const engine::MethodTable& TimeLine::methods() const {
    using T = TimeLine;
    static const auto table = engine::MethodTable::Of<T>({{"ChtrOff", &T::ChtrOff},
                                                          {"CameraOff", &T::CameraOff},
                                                          {"finishCutSceneOff", &T::finishCutSceneOff},
                                                          {"finishPointOff", &T::finishPointOff}});
    return table;
}

}  // namespace game
