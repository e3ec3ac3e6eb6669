/*
 * Passes the player's input to the truck in play, frame by frame, and gives it up cleanly when the
 * player may no longer drive. Each frame Drive asks driven() for permission, shapes the steering
 * and writes the truck's controls. `driving_`, `steer_` and `stickSteered_` carry the last frame's
 * state, which easing and letting go depend on.
 */
#include "game/level/PlayerDriving.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/GameManager.h"
#include "game/menus/Settings.h"

namespace game {

engine::TruckController* PlayerDriving::driven() const {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->PlayerCanDrive()) return nullptr;
    engine::TruckController* truck = gm->currentTruckController();
    // The manager knows one current truck while each truck has this component, so comparing owners
    // lets just one of them respond.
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
    // Cleared so that a later enable does not ease on from old steering.
    driving_ = false;
    steer_ = 0;
    stickSteered_ = false;
}

void PlayerDriving::Drive(engine::input::PlayerInput& input, const engine::input::FrameInput& frame) {
    engine::TruckController* truck = driven();
    if (!truck) {
        if (driving_) LetGo();
        driving_ = false;
        steer_ = 0;
        stickSteered_ = false;
        return;
    }
    input.showPedals = true;
    engine::input::DriveIntent intent = frame.drive;
    const float speed = truck->forwardSpeed();
    if (!intent.steerAnalogue) {
        // a stick let go is back at the centre at once: only keys ease
        const float from = stickSteered_ ? 0 : steer_;
        // Speed goes in as a share of top speed, with km/h turned into m/s: at a top of 90 km/h
        // (25 m/s), 12.5 m/s gives 0.5. The floor of 1 keeps the divisor above zero.
        const float top = std::max(truck->topSpeedKmh, 1.0f) / 3.6f;
        intent.steer = engine::input::KeySteering(from, intent.steer, std::fabs(speed) / top,
                                                  engine::Time::deltaTime(), settings::SteeringRate());
    }
    steer_ = intent.steer;
    stickSteered_ = intent.steerAnalogue;
    // a key let go still steers until its easing is back at the centre
    const bool touched = frame.drive.active() || steer_ != 0;
    // In the first frame without input `driving_` is still true, so the neutral controls are
    // written once; after that the truck is left to others.
    if (touched || driving_) truck->controls = engine::input::ToDriveControls(intent, speed);
    driving_ = touched;
}

void PlayerDriving::LetGo() {
    // an ended level holds the brakes itself
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->isLevelCompleted || gm->isLevelFailed) return;
    // Taken from this object, since driven() already returns null when this is called.
    auto* truck = gameObject().GetComponent<engine::TruckController>();
    if (truck) truck->controls = engine::input::ToDriveControls({}, truck->forwardSpeed());
}

}  // namespace game
