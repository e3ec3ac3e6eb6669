/*
 * Steers a truck along its waypoints and sets its pedals, once per fixed step. FixedUpdate first
 * makes sure the path is measured, then finds how far along it the truck is, and either holds the
 * brake at the end or aims at a point ahead and picks a speed. Progress, speed planning and the
 * aim all use distance along the path in metres, measured flat, so height does not count. Progress
 * and the reached-end state last from step to step until SetPath clears them.
 */
#include "engine/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Vec3 Flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}
}  // namespace

void Autopilot::SetPath(std::vector<Vec3> points) {
    waypoints = std::move(points);
    // Zero makes Measure run again even when the new path has as many points as the old one.
    measured_ = 0;
    segment_ = 0;
    along_ = 0;
    reachedEnd_ = false;
}

TruckController* Autopilot::Truck() const {
    if (TruckController* t = truck.get()) return t;
    if (!own_) own_ = gameObject().GetComponent<TruckController>();
    return own_.get();
}

// Waypoints can be changed directly, so a different count triggers a new measurement. Points 3 m
// and then 4 m apart give 0, 3, 7.
void Autopilot::Measure() {
    if (measured_ == waypoints.size() && cumulative_.size() == waypoints.size()) return;
    cumulative_.assign(waypoints.size(), 0);
    for (size_t i = 1; i < waypoints.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(Flat(waypoints[i] - waypoints[i - 1]));
    measured_ = waypoints.size();
    // The last segment starts at the second-to-last point, so progress on a path that got shorter
    // is pulled back to a segment that exists.
    segment_ = std::min(segment_, waypoints.size() > 1 ? waypoints.size() - 2 : 0);
}

float Autopilot::pathLength() const {
    return cumulative_.empty() ? 0 : cumulative_.back();
}

// Needs at least two waypoints and an up-to-date Measure, as FixedUpdate ensures.
Vec3 Autopilot::PointAt(float s) const {
    if (s <= 0) return waypoints.front();
    if (s >= cumulative_.back()) {
        // Past the end the line goes on straight, so the aim stays steady on the last stretch.
        const size_t n = waypoints.size();
        const Vec3 dir = Flat(waypoints[n - 1] - waypoints[n - 2]);
        const float len = glm::length(dir);
        return waypoints[n - 1] + (len > 1e-4f ? dir / len : Vec3(0)) * (s - cumulative_.back());
    }
    // The first entry greater than s ends the segment, and the one before starts it. With 0, 3, 7
    // and s = 5 that is segment 1, at (5 - 3) / 4 = 0.5 of its length.
    const size_t i =
        size_t(std::upper_bound(cumulative_.begin(), cumulative_.end(), s) - cumulative_.begin()) - 1;
    const float len = cumulative_[i + 1] - cumulative_[i];
    const float f = len > 1e-6f ? (s - cumulative_[i]) / len : 0;
    return glm::mix(waypoints[i], waypoints[i + 1], f);
}

void Autopilot::OnDisable() {
    if (TruckController* t = Truck()) {
        t->controls.throttle = 0;
        t->controls.steer = 0;
    }
}

void Autopilot::FixedUpdate() {
    TruckController* t = Truck();
    if (!t || waypoints.size() < 2) return;
    Measure();
    const Transform& tt = t->transform();
    const Vec3 pos = tt.position();
    const float speed = std::max(t->forwardSpeed(), 0.0f);
    const float total = cumulative_.back();

    // Progress only moves forward, so an S-bend doubling back never pulls the aim backwards.
    float best = 1e30f;
    size_t bestSeg = segment_;
    float bestAlong = along_;
    // Looking only a few segments ahead keeps the truck from jumping to a later part of the path
    // that passes close by.
    for (size_t i = segment_; i + 1 < waypoints.size() && i < segment_ + 8; ++i) {
        const Vec3 a = Flat(waypoints[i]), b = Flat(waypoints[i + 1]), p = Flat(pos);
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float f = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(p - (a + ab * f));
        // The small margin lets the earlier segment win a tie, as at the waypoint two segments
        // share.
        if (d < best - 1e-4f) {
            best = d;
            bestSeg = i;
            bestAlong = cumulative_[i] + f * std::sqrt(len2);
        }
    }
    segment_ = bestSeg;
    along_ = std::max(along_, bestAlong);

    const float toEnd = glm::length(Flat(waypoints.back() - pos));
    if (reachedEnd_ || toEnd < arriveDistance || along_ >= total - 0.25f) {
        // Once set, this keeps the brake on even if the truck rolls out of the arrival circle.
        reachedEnd_ = true;
        t->controls.throttle = 0;
        t->controls.steer = 0;
        t->controls.brake = 1;
        return;
    }

    // Pure pursuit: the arc through the aim point gives the wheel angle.
    const float look = lookAhead + lookAheadTime * speed;
    const Vec3 aim = PointAt(along_ + look);
    // Turned into the truck's own axes, x is the sideways offset of the aim and z the offset along
    // the truck.
    const Vec3 local = glm::inverse(tt.rotation()) * (aim - pos);
    const float d2 = std::max(local.x * local.x + local.z * local.z, 1e-4f);
    // An aim 2 m to the side at a distance of 10 m gives 4 / 100 = 0.04. With a wheelbase of 4 m
    // that is atan(0.16), about 9 degrees, or 0.3 of a 30 degree limit.
    const float curvature = 2 * local.x / d2;
    const float wheelAngle = glm::degrees(std::atan(curvature * t->wheelbase()));
    const float limit = std::max(t->steerLimit(), 1.0f);
    t->controls.steer = std::clamp(wheelAngle / limit, -1.0f, 1.0f);

    // Slow for bends and the end in time: v^2 = v_bend^2 + 2 a d.
    float wanted = cruiseSpeedKmh / 3.6f;
    // Bends are checked as far as the braking distance plus two look-aheads: at 10 m/s with the
    // default settings, 20 + 24 = 44 m.
    const float horizon = along_ + speed * speed / (2 * deceleration) + 2 * look;
    for (size_t i = std::max<size_t>(segment_ + 1, 1); i + 1 < waypoints.size() && cumulative_[i] < horizon;
         ++i) {
        const Vec3 in = Flat(waypoints[i] - waypoints[i - 1]), out = Flat(waypoints[i + 1] - waypoints[i]);
        const float li = glm::length(in), lo = glm::length(out);
        if (li < 1e-4f || lo < 1e-4f) continue;
        const float turn = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
        // Curvature is the turn angle over the mean length of the two segments. A turn of 0.5 rad
        // between 10 m segments gives 0.05, so 2 m/s^2 allows 6.3 m/s there, and 20 m before it
        // sqrt(40 + 100), about 11.8 m/s.
        const float k = turn / (0.5f * (li + lo));
        if (k < 1e-4f) continue;
        const float bend = std::sqrt(lateralAcceleration / k);
        const float dist = std::max(cumulative_[i] - along_, 0.0f);
        wanted = std::min(wanted, std::sqrt(bend * bend + 2 * deceleration * dist));
    }
    // Planned to stop inside the arrival circle, where the brake takes over.
    const float toStop = std::max(total - along_ - 0.5f * arriveDistance, 0.0f);
    // The extra 0.5 m/s keeps the wanted speed above zero, so the truck still creeps into the
    // circle.
    wanted = std::min(wanted, std::sqrt(2 * deceleration * toStop) + 0.5f);

    const float error = wanted - speed;
    t->controls.throttle = std::clamp(error * 0.5f, 0.0f, 1.0f);
    // Between 0 and 0.3 m/s too fast the truck coasts, so throttle and brake do not alternate
    // around the wanted speed.
    t->controls.brake = error < -0.3f ? std::clamp(-error * 0.6f, 0.0f, 1.0f) : 0.0f;
}

}  // namespace engine
