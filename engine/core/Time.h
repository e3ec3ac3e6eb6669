#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;          // game time, scaled
    double unscaledTime = 0;  // real (or virtual) time since the start
    float deltaTime = 0;      // game time of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// The clocks of the current World. Inside FixedUpdate, deltaTime is the fixed step.
// Components read game time here; code that holds a World and is no component reads world.time().
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are stored as 0
};

}  // namespace engine
