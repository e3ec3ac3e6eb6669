/*
 * Declares a value that changes over time, set by keys kept in time order. The constructor and
 * AddKey both sort, and keys() gives read-only access, so the order Evaluate needs cannot be
 * broken from outside.
 */
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// inTangent shapes the segment that ends at this key and outTangent the one that starts there.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

enum class WrapMode { Clamp, Loop, PingPong };

// A curve through keyframes with Hermite segments, as designers draw them.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    void AddKey(Keyframe k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    size_t length() const { return keys_.size(); }
    float Evaluate(float time) const;  // 0 for a curve without keys

    // Applies to times before the first key, and postWrapMode to times after the last.
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace engine
