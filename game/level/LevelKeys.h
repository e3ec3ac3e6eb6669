#pragma once
#include "engine/core/Behaviour.h"
#include "engine/vehicle/ChaseCamera.h"

namespace engine::input {
struct FrameInput;
}

namespace game {

// On the level controller: what the player's keys and buttons ask of the level being played
// (pause and resume, the horn, the radio, the camera's view, putting the truck back on the road),
// and the pause when the game window loses focus. While a full-screen ad is up the pause keys are
// not heard, since the ad puts the time scale back when it closes; a focus lost meanwhile pauses the
// level once the ad has closed.
class LevelKeys : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(LevelKeys);
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hear(const engine::input::FrameInput& frame);

    int listener_ = 0;
    bool pauseAfterAd_ = false;
};

// The truck camera's view the player chose last; a saved number out of range reads as the chase view.
engine::ChaseCamera::View SavedCameraView();
// Keeps `view` for every level and run after this one, and shows it on the level's truck camera;
// false when the scene has no truck camera to show it on.
bool ChooseCameraView(engine::ChaseCamera::View view);

}  // namespace game
