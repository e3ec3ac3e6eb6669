/*
 * Evaluates keyframed curves. The factories and AddKey end in a sorted key list, which Evaluate
 * depends on: it wraps the time into the keys' range, finds the two keys around it by binary
 * search and blends them with a cubic.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // From (0, 0) to (2, 10) the slope is 5. Equal times would divide by zero, so they get a flat
    // slope.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    keys_.push_back(k);
    Sort();
}

void AnimationCurve::Sort() {
    // Stable, so keys at the same time keep the order they were added in, and the last of them
    // gives the value from that time on.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_[0].value;
    const float start = keys_.front().time, end = keys_.back().time, span = end - start;
    auto wrap = [&](WrapMode mode, float x) {
        if (span <= 0 || mode == WrapMode::Clamp) return std::clamp(x, start, end);
        // fmod keeps the sign of its input, hence the correction below. For keys from 0 to 2 and t
        // = -0.5, Loop gives 1.5; PingPong gets 3.5 in its period of 4 and folds it back to 0.5.
        float u = std::fmod(x - start, mode == WrapMode::Loop ? span : 2 * span);
        if (u < 0) u += mode == WrapMode::Loop ? span : 2 * span;
        if (mode == WrapMode::PingPong && u > span) u = 2 * span - u;
        return start + u;
    };
    if (t < start) t = wrap(preWrapMode, t);
    if (t > end) t = wrap(postWrapMode, t);
    // Finds the first key after t, so at a key's exact time that key starts the segment.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    if (hi == keys_.begin()) return keys_.front().value;
    if (hi == keys_.end()) return keys_.back().value;
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Tangents are slopes per unit of time while s runs from 0 to 1 over the segment, so they are
    // multiplied by dt.
    const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

}  // namespace engine
