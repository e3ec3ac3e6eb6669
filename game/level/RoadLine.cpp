/*
 * Measures positions along a road's centre line and builds rounded lines from corner points. The
 * constructor stores the running ground distance of each point in `along_`, and lookups by
 * distance find their segment there through SegmentAt. Project goes the other way, from a world
 * position to a distance. Lengths and headings ignore height, while the returned points keep it.
 */
#include "game/level/RoadLine.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

namespace {

Vec3 Flat(const Vec3& v) {
    return {v.x, 0, v.z};
}

// Points that coincide or lie straight above each other have no ground direction; they give
// forward instead of a division by zero.
Vec3 FlatDir(const Vec3& v) {
    const Vec3 f = Flat(v);
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : engine::kForward;
}

// Zero along +Z and growing towards +X, hence x before z in atan2.
float Heading(const Vec3& dir) {
    return std::atan2(dir.x, dir.z);
}

// Keeps a turn on its short side: from heading 170 to -170 degrees the difference is -340, which
// becomes 20.
float WrapPi(float a) {
    while (a > glm::pi<float>()) a -= glm::two_pi<float>();
    while (a < -glm::pi<float>()) a += glm::two_pi<float>();
    return a;
}

}  // namespace

RoadLine::RoadLine(std::vector<Vec3> points) : points_(std::move(points)) {
    // Kept parallel to `points_`: it starts at 0 and never decreases, which the binary search in
    // SegmentAt relies on.
    along_.assign(points_.size(), 0);
    for (size_t i = 1; i < points_.size(); ++i)
        along_[i] = along_[i - 1] + glm::length(Flat(points_[i] - points_[i - 1]));
}

size_t RoadLine::SegmentAt(float s) const {
    if (points_.size() < 2) return 0;
    // Finds the first point beyond `s` and steps back one. With distances 0, 10, 30, `s` = 10
    // gives segment 1; `s` = 30 would give 2 and is clamped to 1, the last segment.
    const size_t i = size_t(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin());
    return std::clamp<size_t>(i == 0 ? 0 : i - 1, 0, points_.size() - 2);
}

Vec3 RoadLine::PointAt(float s) const {
    if (points_.empty()) return Vec3(0);
    if (points_.size() == 1 || s <= 0) return points_.front();
    if (s >= length()) return points_.back();
    const size_t i = SegmentAt(s);
    const float len = along_[i + 1] - along_[i];
    // Repeated points make a segment of no length, where the start is used.
    const float f = len > 1e-6f ? (s - along_[i]) / len : 0;
    return glm::mix(points_[i], points_[i + 1], f);
}

Vec3 RoadLine::DirectionAt(float s) const {
    if (points_.size() < 2) return engine::kForward;
    const size_t i = SegmentAt(s);
    return FlatDir(points_[i + 1] - points_[i]);
}

float RoadLine::YawAt(float s) const {
    return glm::degrees(Heading(DirectionAt(s)));
}

std::vector<Vec3> RoadLine::Slice(float from, float to) const {
    from = std::clamp(from, 0.0f, length());
    // A `to` before `from` is raised to it, so the result still has two points, both at the same
    // place.
    to = std::clamp(to, from, length());
    std::vector<Vec3> out{PointAt(from)};
    // Inner points within a millimetre of either end are left out, as the ends are added on their
    // own.
    for (size_t i = 0; i < points_.size(); ++i)
        if (along_[i] > from + 1e-3f && along_[i] < to - 1e-3f) out.push_back(points_[i]);
    out.push_back(PointAt(to));
    return out;
}

// Tries every segment and keeps the nearest spot; on a tie the earlier segment wins. A line with
// fewer than two points gives 0.
float RoadLine::Project(const Vec3& p) const {
    float best = 1e30f, bestAlong = 0;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec3 a = Flat(points_[i]), ab = Flat(points_[i + 1]) - a;
        const float len2 = glm::dot(ab, ab);
        // The share of the segment at which `p` falls, held to its ends; a segment of no length
        // counts as its start point.
        const float f = len2 > 1e-8f ? std::clamp(glm::dot(Flat(p) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(Flat(p) - (a + ab * f));
        if (d < best) {
            best = d;
            bestAlong = along_[i] + f * (along_[i + 1] - along_[i]);
        }
    }
    return bestAlong;
}

float RoadLine::DistanceTo(const Vec3& p) const {
    return glm::length(Flat(p - PointAt(Project(p))));
}

float RoadLine::SharpestBend(float from, float to) const {
    float worst = 0;
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        if (along_[i] < from || along_[i] > to) continue;
        const float turn = CornerTurnDegrees(points_[i - 1], points_[i], points_[i + 1]);
        // A corner's turn is spread over half of each adjoining segment: 30 degrees between
        // segments of 20 and 10 metres is 30 / 15 = 2 degrees per metre.
        const float span = 0.5f * (along_[i + 1] - along_[i - 1]);
        if (span > 1e-4f) worst = std::max(worst, turn / span);
    }
    return worst;
}

float CornerTurnDegrees(const Vec3& before, const Vec3& at, const Vec3& after) {
    const Vec3 in = FlatDir(at - before), out = FlatDir(after - at);
    // Rounding can push the dot product just past 1, where acos would give NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f)));
}

std::vector<Vec3> RoundCorners(const std::vector<Vec3>& corners, float bendRadius, float stepDegrees) {
    if (corners.size() < 3 || bendRadius <= 0) return corners;
    std::vector<Vec3> out{corners.front()};
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const Vec3 prev = corners[i - 1], at = corners[i], next = corners[i + 1];
        const Vec3 in = FlatDir(at - prev), outDir = FlatDir(next - at);
        const float turn = WrapPi(Heading(outDir) - Heading(in));
        // Nearly straight joints stay as they are; this also keeps the tangent in the radius below
        // from being zero.
        if (std::fabs(turn) < glm::radians(0.5f)) {
            out.push_back(at);
            continue;
        }
        const float lenIn = glm::length(Flat(at - prev)), lenOut = glm::length(Flat(next - at));
        // each neighbouring corner may use half of the segment they share
        const float tangent =
            std::min({bendRadius * std::tan(0.5f * std::fabs(turn)), 0.5f * lenIn, 0.5f * lenOut});
        // The radius shrinks with the shortened tangent. A right angle with radius 20 wants 20
        // metres on each side; if one side is 30 long, 15 is allowed and the radius becomes 15.
        const float radius = tangent / std::tan(0.5f * std::fabs(turn));
        const Vec3 start = glm::mix(at, prev, tangent / lenIn);
        const Vec3 end = glm::mix(at, next, tangent / lenOut);
        // Rounded up so that no step exceeds the limit: 45 degrees at 10 per step makes 5 steps of
        // 9.
        const int steps = std::max(1, int(std::ceil(glm::degrees(std::fabs(turn)) / stepDegrees)));
        const float delta = turn / steps;
        // each step is the chord of an arc of `delta`, heading half-way through it
        float heading = Heading(in);
        Vec3 p = start;
        out.push_back(start);
        for (int k = 1; k < steps; ++k) {
            const float chord = 2 * radius * std::sin(0.5f * std::fabs(delta));
            const float h = heading + 0.5f * delta;
            p += Vec3(std::sin(h), 0, std::cos(h)) * chord;
            heading += delta;
            // Height runs evenly from the arc's start to its end, since the chord moves on the
            // ground alone.
            p.y = glm::mix(start.y, end.y, float(k) / steps);
            out.push_back(p);
        }
        // The computed end is used rather than a last chord, so rounding does not add up into the
        // next segment.
        out.push_back(end);
    }
    out.push_back(corners.back());
    // corners whose arcs meet leave a joint twice: keep one
    std::vector<Vec3> unique{out.front()};
    for (size_t i = 1; i < out.size(); ++i) {
        // Points within 5 cm of the last one kept are dropped, except the final point, which
        // replaces it so that the line still ends exactly on the last corner.
        if (glm::length(Flat(out[i] - unique.back())) > 0.05f)
            unique.push_back(out[i]);
        else if (i + 1 == out.size())
            unique.back() = out[i];
    }
    return unique;
}

}  // namespace game
