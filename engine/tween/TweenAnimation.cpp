/*
 * Moves an object's transform from a captured start to its end value. Restart stops rivals on the
 * same channel, captures the start and resets the time; Update adds game time, waits out the
 * delay, eases the fraction and hands it to Apply, which does the writing. A tween advances only
 * while playing_ is set.
 */
#include "engine/tween/TweenAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

// World and local forms share a channel because both drive the same property, so restarting a Move
// stops a running LocalMove.
int TweenAnimation::channel() const {
    switch (animationType) {
        case TweenType::Move:
        case TweenType::LocalMove:
            return 0;
        case TweenType::Rotate:
        case TweenType::LocalRotate:
            return 1;
        case TweenType::Scale:
            return 2;
    }
    return 0;
}

void TweenAnimation::Restart() {
    // Rivals are stopped where they are, without their onComplete, before the start value is read
    // below.
    for (TweenAnimation* other : gameObject().GetComponents<TweenAnimation>())
        if (other != this && other->playing_ && other->channel() == channel()) other->Stop();

    Transform& tr = transform();
    switch (animationType) {
        case TweenType::Move:
            fromVector_ = tr.position();
            break;
        case TweenType::LocalMove:
            fromVector_ = tr.localPosition;
            break;
        case TweenType::Rotate:
            fromRotation_ = tr.rotation();
            break;
        case TweenType::LocalRotate:
            fromRotation_ = tr.localRotation;
            break;
        case TweenType::Scale:
            fromVector_ = tr.localScale;
            break;
    }
    // Both fields are filled and Apply uses the one its type needs. Apply(0) shows the start at
    // once, so the object waits there during the delay.
    if (startValue) {
        fromVector_ = *startValue;
        fromRotation_ = QuatFromEuler(*startValue);
        Apply(0);
    }
    elapsed_ = 0;
    playing_ = true;
    // Without a duration but with a delay, the tween is left to Update, which completes it once
    // the delay is over.
    if (!(duration > 0) && !(delay > 0)) Complete();
}

void TweenAnimation::Stop() {
    playing_ = false;
}

void TweenAnimation::Complete() {
    Apply(1);
    const bool wasPlaying = playing_;
    playing_ = false;
    if (wasPlaying) onComplete.Invoke();
}

void TweenAnimation::RestartById(const std::string& tweenId) {
    RestartTweensById(gameObject(), tweenId);
}

void TweenAnimation::Start() {
    if (autoPlay) Restart();
}

void TweenAnimation::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    // With a delay of 0.5 and a duration of 2, an elapsed time of 1.5 gives t = 1, halfway. Past
    // the two checks below, duration is above 0, so the division is defined.
    const float t = elapsed_ - delay;
    if (t < 0) return;
    if (t >= duration) {
        Complete();
        return;
    }
    Apply(Evaluate(ease, t / duration));
}

void TweenAnimation::Apply(float t) {
    Transform& tr = transform();
    // each frame works out only the channel it writes
    const auto v = [&] { return fromVector_ + (endValue - fromVector_) * t; };
    const auto q = [&] { return glm::slerp(fromRotation_, QuatFromEuler(endValue), t); };
    switch (animationType) {
        case TweenType::Move:
            tr.setPosition(v());
            break;
        case TweenType::LocalMove:
            tr.localPosition = v();
            break;
        case TweenType::Rotate:
            tr.setRotation(q());
            break;
        case TweenType::LocalRotate:
            tr.localRotation = q();
            break;
        case TweenType::Scale:
            tr.localScale = v();
            break;
    }
}

const MethodTable& TweenAnimation::methods() const {
    using T = TweenAnimation;
    static const auto table = MethodTable::Of<T>({{"Restart", &T::Restart},
                                                  {"Stop", &T::Stop},
                                                  {"Complete", &T::Complete},
                                                  {"RestartById", &T::RestartById}});
    return table;
}

int RestartTweensById(GameObject& obj, const std::string& tweenId) {
    int count = 0;
    for (TweenAnimation* t : obj.GetComponents<TweenAnimation>())
        if (t->id == tweenId) {
            // With a shared id and channel, a later match stops an earlier one that is still
            // playing, yet both are counted.
            t->Restart();
            ++count;
        }
    return count;
}

}  // namespace engine
