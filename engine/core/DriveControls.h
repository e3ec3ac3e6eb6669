#pragma once

namespace engine {

// What a truck is asked to do, by whoever drives it: the player's controls, the autopilot, a
// scenario or a test all write this one record, and the truck reads nothing else. Throttle and
// steering take effect only while the truck's control switch is on; the brakes always do.
struct DriveControls {
    float throttle = 0;   // -1 (reverse) .. 1
    float steer = 0;      // -1 (left) .. 1 (right)
    float brake = 0;      // 0 .. 1
    float handbrake = 0;  // 0 .. 1
};

}  // namespace engine
