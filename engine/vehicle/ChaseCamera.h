#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/vehicle/TruckController.h"

namespace engine {

class GameObject;

// A box along the axes of some frame; empty until something is added.
struct FrameBox {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    bool empty = true;
    void Add(const Vec3& p);
    void Add(const FrameBox& b);
};

// The box, in `root`'s own axes and units, around every shape drawn by an enabled renderer on
// `root` or an active object below it (the truck with what it carries).
FrameBox DrawnBox(const GameObject& root);

// Follows its target; without a target it stays where it is. Runs in LateUpdate, after the truck
// has moved.
//
// The chase views ease towards their place behind and above the target (as the target turns; its
// travel is followed at once) and look ahead along it. Their height and distance follow the box
// drawn around the target, measured every frame, so a load put on or taken off counts at once:
// the camera stays `chaseGap` (far chase: `farChaseGap`) behind the back of the box, and high
// enough that the road `roadAhead` metres in front of the target is seen over the box of each part
// (each child of the target with all below it) with `sightClearance` to spare. It looks down
// between that point and the back of the box. A target that draws nothing is followed from
// `distance` behind and `height` above, looking at `lookAtHeight` above it. The chase views never
// go lower than minHeightAboveTarget above the target, nor lower than groundClearance above the
// solid ground below. The cab view rides at the front of the box, looking down the road. A new
// target or view is joined at once.
class ChaseCamera : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(ChaseCamera);
    enum class View { Chase, FarChase, Cab };
    static constexpr int kViews = 3;

    Ref<TruckController> target;
    void SetTarget(TruckController* t) { target = Ref<TruckController>(t); }
    void ClearTarget() { target = nullptr; }
    View view = View::Chase;

    float distance = 12;
    float height = 5;
    float lookAtHeight = 1.5f;
    float followSharpness = 4;    // per second: larger follows closer
    float rotationSharpness = 8;  // per second
    float minHeightAboveTarget = 1.5f;
    float groundClearance = 0.5f;

    float roadAhead = 30;         // m in front of the target's origin, on the ground
    float sightClearance = 0.4f;  // m between the line of sight and the parts below it
    float chaseGap = 7;           // m behind the back of the box
    float farChaseGap = 15;       // m
    float lookMargin = 5;         // degrees the road ahead stays inside the top of the picture
    float cabPitch = 6;           // degrees the cab view looks down

    // The box drawn around the target in the last LateUpdate, in the target's axes.
    const FrameBox& targetBox() const { return box_; }

    void LateUpdate() override;

private:
    void Chase(TruckController& t, bool joining);
    void Cab(TruckController& t);

    Ref<TruckController> following_;
    View followingView_ = View::Chase;
    FrameBox box_;
    Vec3 offset_{0, 0, 0};         // from the target to the camera, eased
    std::vector<FrameBox> parts_;  // kept between frames, so measuring allocates nothing
    int remeasureIn_ = 0;          // frames until the parts are measured again
};

}  // namespace engine
