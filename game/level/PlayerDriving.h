#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class TruckController;
namespace input {
class PlayerInput;
struct FrameInput;
}  // namespace input
}  // namespace engine

namespace game {

// On every truck of the level: the player drives it, from the input the window publishes, while
// the level is being played and this is the truck in play. Untouched controls leave the truck to
// whoever else drives it (the autopilot, a scenario); letting go is passed on once, so the truck
// does not keep the last input, nor when the drive is taken from the player (a pause, the refuel
// panel) while held. Steering on keys and buttons is eased in and out (KeySteering), a stick's is
// passed on as it is. The on-screen pedals show while the player can drive.
class PlayerDriving : public engine::Behaviour {
public:
    ROADHAUL_BEHAVIOUR(PlayerDriving);
    // This truck, when the player may drive it now; null otherwise.
    engine::TruckController* driven() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Drive(engine::input::PlayerInput& input, const engine::input::FrameInput& frame);
    void LetGo();

    int listener_ = 0;
    bool driving_ = false;  // the player's input reached the truck last frame
    float steer_ = 0;       // the steering last passed on
    bool stickSteered_ = false;
};

}  // namespace game
