#include "game/level/PlayerDriving.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"

namespace game {

engine::TruckController* PlayerDriving::driven() const {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->PlayerCanDrive()) return nullptr;
    engine::TruckController* truck = gm->currentTruckController();
    return truck && truck->owner() == owner() ? truck : nullptr;
}

void PlayerDriving::OnEnable() {
    engine::input::PlayerInput& input = engine::input::PlayerInput::Of(world());
    listener_ = input.Listen(engine::input::PlayerInput::Round::Drive,
                             [this, &input](const engine::input::FrameInput& frame) { Drive(input, frame); });
}

void PlayerDriving::OnDisable() {
    if (auto* input = world().GetService<engine::input::PlayerInput>()) input->Forget(listener_);
    listener_ = 0;
    driving_ = false;
}

void PlayerDriving::Drive(engine::input::PlayerInput& input, const engine::input::FrameInput& frame) {
    engine::TruckController* truck = driven();
    if (truck) input.showPedals = true;
    if (truck && (frame.drive.active() || driving_))
        truck->controls = engine::input::ToDriveControls(frame.drive, truck->forwardSpeed());
    else if (!truck && driving_)
        LetGo();
    driving_ = truck && frame.drive.active();
}

void PlayerDriving::LetGo() {
    // an ended level holds the brakes itself
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->isLevelCompleted || gm->isLevelFailed) return;
    auto* truck = gameObject().GetComponent<engine::TruckController>();
    if (truck) truck->controls = engine::input::ToDriveControls({}, truck->forwardSpeed());
}

}  // namespace game
