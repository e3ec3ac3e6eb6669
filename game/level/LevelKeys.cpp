/*
 * Turns the commands of each input frame into actions on the running level, and stores and shows
 * the camera view the player picks. OnEnable registers Hear with the input service and OnDisable
 * withdraws it, so the two must stay paired through `listener_`. Hear settles a lost focus first
 * and then takes the frame's commands in order, and outside a running level it drops both.
 */
#include "game/level/LevelKeys.h"

#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsOverlay.h"
#include "game/common/AudioControlls.h"
#include "game/level/GameManager.h"
#include "game/level/TruckRecovery.h"
#include "game/menus/LeaveQuestion.h"
#include "game/menus/SettingsPanel.h"
#include "game/progress/ProgressKeys.h"

namespace game {

using engine::ChaseCamera;

ChaseCamera::View SavedCameraView() {
    // The range is checked on the plain number before the cast, so a stored value below 0 or from
    // kViews up never becomes a View.
    const int saved = engine::Prefs().GetInt(keys::CameraView, 0);
    return saved >= 0 && saved < ChaseCamera::kViews ? ChaseCamera::View(saved) : ChaseCamera::View::Chase;
}

bool ChooseCameraView(ChaseCamera::View view) {
    // Saved before the camera is looked up, so the choice is kept even when this returns false.
    engine::Prefs().SetInt(keys::CameraView, int(view));
    GameManager* gm = GameManager::instance.get();
    engine::GameObject* camera = gm ? gm->truckCamera.get() : nullptr;
    ChaseCamera* chase = camera ? camera->GetComponent<ChaseCamera>() : nullptr;
    if (chase) chase->view = view;
    return chase != nullptr;
}

void LevelKeys::OnEnable() {
    listener_ = engine::input::PlayerInput::Of(world()).Listen(
        engine::input::PlayerInput::Round::Commands,
        [this](const engine::input::FrameInput& frame) { Hear(frame); });
}

void LevelKeys::OnDisable() {
    if (auto* input = world().GetService<engine::input::PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
    // A pause still owed from an ad must not fire after the component is enabled again.
    pauseAfterAd_ = false;
}

void LevelKeys::Hear(const engine::input::FrameInput& frame) {
    using engine::input::Command;
    GameManager* gm = GameManager::instance.get();
    const bool inLevel = gm && gm->isGameStarted && !gm->isLevelCompleted && !gm->isLevelFailed;
    if (!inLevel) {
        pauseAfterAd_ = false;
        return;
    }
    const bool adUp = ads::FullScreenAdUp(world());
    if (adUp) {
        // Latched, because the focus loss may be reported in one frame and the ad close many
        // frames later.
        pauseAfterAd_ = pauseAfterAd_ || frame.focusLost;
    } else {
        // An already paused level is left alone, and the owed pause is spent here whether or not
        // it was needed.
        if ((frame.focusLost || pauseAfterAd_) && !gm->isGamePaused) gm->PauseButton();
        pauseAfterAd_ = false;
    }
    for (Command c : frame.commands) {
        AudioControlls* sounds = AudioControlls::instance.get();
        switch (c) {
            case Command::Pause:
                // the settings and the leave question take Escape while they are up
                if (adUp || SettingsPanel::Holding(world()) || LeaveQuestion::Holding(world())) break;
                if (gm->isGamePaused)
                    gm->ResumeButton();
                else
                    gm->PauseButton();
                break;
            case Command::HornOn:
                if (sounds && !gm->isGamePaused) sounds->hornSoundplay();
                break;
            case Command::HornOff:
                // Unlike the other sounds this is passed on during a pause, so a horn held when
                // the pause began can still be stopped.
                if (sounds) sounds->hornSoundstop();
                break;
            case Command::Radio:
                if (sounds && !gm->isGamePaused) sounds->radioSound();
                break;
            case Command::ToggleFullscreen:
                break;
            case Command::Recover:
                if (auto* recovery = gameObject().GetComponent<TruckRecovery>();
                    recovery && !gm->isGamePaused)
                    recovery->Recover();
                break;
            case Command::CameraView:
                // Steps on from the saved view and wraps round: with three views, 2 leads to (2 +
                // 1) % 3 = 0.
                if (!gm->isGamePaused && !gm->isFuel)
                    ChooseCameraView(ChaseCamera::View((int(SavedCameraView()) + 1) % ChaseCamera::kViews));
                break;
            default:  // the menus' keys: the level's panels take them (MenuKeys)
                break;
        }
    }
}

}  // namespace game
