#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
float Evaluate(Ease ease, float t);  // t in 0..1

// What a tween animation moves on its own object. Rotations are Euler degrees, interpolated
// along the shortest arc.
enum class TweenType { Move, LocalMove, Rotate, LocalRotate, Scale };

// A tween set up in the editor on an object: from a start value to `endValue` over `duration`
// seconds of game time, after `delay`. Several can sit on one object, told apart by `id`.
// Restarting one stops the others on the same object that drive the same property, so the
// latest restart wins (a barrier raised while it was still lowering).
class TweenAnimation : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(TweenAnimation);
    std::string id;
    TweenType animationType = TweenType::LocalMove;
    Vec3 endValue{0, 0, 0};
    std::optional<Vec3> startValue;  // unset: from where the object is when the tween (re)starts
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    bool autoPlay = false;  // plays once when it first starts
    Event<> onComplete;

    void Restart();
    void Stop();      // stays where it is
    void Complete();  // jumps to the end value
    // Restarts every tween animation on this component's object whose id is `tweenId`.
    void RestartById(const std::string& tweenId);
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }  // since the restart, delay included

    void Start() override;
    void Update() override;
    const MethodTable& methods() const override;

private:
    int channel() const;
    void Apply(float t);

    bool playing_ = false;
    float elapsed_ = 0;
    Vec3 fromVector_{0, 0, 0};
    Quat fromRotation_{1, 0, 0, 0};
};

// Restarts the tween animations on `obj` (not its children) with this id; returns how many.
int RestartTweensById(GameObject& obj, const std::string& tweenId);

}  // namespace engine
