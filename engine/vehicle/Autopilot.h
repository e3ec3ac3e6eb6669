#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/vehicle/TruckController.h"

namespace engine {

// Drives a truck along a polyline of waypoints, for demos and tests: pure pursuit steering, a speed
// that drops for bends ahead and for the end, and the brake held once the end is reached.
// It writes the throttle, steering and brake of the truck's controls every fixed step; throttle
// and steering take effect only while the truck's control switch is on.
class Autopilot : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Autopilot);
    Ref<TruckController> truck;  // null: the TruckController on this object
    std::vector<Vec3> waypoints;

    float cruiseSpeedKmh = 50;
    float lateralAcceleration = 2.0f;  // m/s^2 allowed in bends
    float deceleration = 2.5f;         // m/s^2 planned for slowing down
    float lookAhead = 6;               // m, at rest
    float lookAheadTime = 0.6f;        // s of travel added to the look-ahead
    float arriveDistance = 4;          // m from the last waypoint

    void SetPath(std::vector<Vec3> points);
    bool reachedEnd() const { return reachedEnd_; }
    float distanceAlong() const { return along_; }  // m along the path
    float pathLength() const;

    void FixedUpdate() override;
    void OnDisable() override;

private:
    TruckController* Truck() const;
    void Measure();
    Vec3 PointAt(float s) const;

    std::vector<float> cumulative_;  // path length up to each waypoint
    size_t measured_ = 0;
    size_t segment_ = 0;
    float along_ = 0;
    bool reachedEnd_ = false;
    mutable Ref<TruckController> own_;  // the one on this object, found once
};

}  // namespace engine
