#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace game {

// A road's centre line on its top surface, measured along the ground (heights do not add length),
// so distances match what the autopilot measures.
class RoadLine {
public:
    RoadLine() = default;
    explicit RoadLine(std::vector<engine::Vec3> points);

    const std::vector<engine::Vec3>& points() const { return points_; }
    float length() const { return along_.empty() ? 0 : along_.back(); }

    // Clamped to the line's ends.
    engine::Vec3 PointAt(float s) const;
    // Unit direction on the ground at `s`; at a joint, that of the segment after it.
    engine::Vec3 DirectionAt(float s) const;
    float YawAt(float s) const;  // degrees, positive to the right of +Z
    // The points between two distances, both ends included.
    std::vector<engine::Vec3> Slice(float from, float to) const;
    // Distance along the line of the point nearest to `p` on the ground.
    float Project(const engine::Vec3& p) const;
    // Horizontal distance from `p` to the line.
    float DistanceTo(const engine::Vec3& p) const;
    // The largest heading change per metre on [from, to], in degrees per metre.
    float SharpestBend(float from, float to) const;

private:
    size_t SegmentAt(float s) const;

    std::vector<engine::Vec3> points_;
    std::vector<float> along_;
};

// Rounds every corner of a polyline with an arc of `bendRadius` (smaller where the neighbouring
// segments are too short), sampled every `stepDegrees` at most; heights follow the segments.
std::vector<engine::Vec3> RoundCorners(const std::vector<engine::Vec3>& corners, float bendRadius,
                                       float stepDegrees = 6);

// The turn at each inner corner, in degrees (0 for a straight joint).
float CornerTurnDegrees(const engine::Vec3& before, const engine::Vec3& at, const engine::Vec3& after);

// Right of a ground direction.
inline engine::Vec3 RightOf(const engine::Vec3& dir) {
    return {dir.z, 0, -dir.x};
}

}  // namespace game
