#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Drives a truck. The game sets the control switch, the brake and handbrake inputs and the
// engine sound volumes; the player's input (or the autopilot) sets throttle and steering,
// which apply only while the control switch is on.
class TruckController : public Behaviour {
public:
    bool controlSwitch = false;
    float throttleInput = 0;  // -1 (reverse) .. 1
    float steerInput = 0;     // -1 (left) .. 1 (right)
    float brakeInput = 0;     // 0 .. 1
    float handbrakeInput = 0; // 0 .. 1
    float idleEngineSoundVolume = 0.3f;
    float maxEngineSoundVolume = 1.0f;
};

}  // namespace engine
