#include "game/level/Rotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// A per-frame step rather than per second, and it keeps being added while time stands still,
// so a paused prop goes on turning at the rate it had.
void Rotator::Update() {
    time += engine::Time::deltaTime();
    const float a = curve.Evaluate(time);
    const float yaw = transform().eulerAngles().y;
    transform().setEulerAngles({0, yaw + a * speed, 0});
}

}  // namespace game
