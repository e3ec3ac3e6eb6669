#include "engine/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
// A rotation whose forward (+Z) looks along `dir`, keeping +Y up.
Quat LookRotation(const Vec3& dir) {
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(kUp, f);
    if (glm::length(r) < 1e-5f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
}  // namespace

void ChaseCamera::LateUpdate() {
    TruckController* t = target.get();
    if (!t) {
        following_ = nullptr;
        return;
    }
    const Transform& tt = t->transform();
    const Vec3 tp = tt.position();
    Vec3 back = tt.forward();
    back.y = 0;
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : kForward;
    const Vec3 desired = tp - back * distance + kUp * height;

    Transform& me = transform();
    const bool joining = following_.get() != t;
    const float dt = Time::deltaTime();
    Vec3 pos = joining ? desired : glm::mix(me.position(), desired, 1 - std::exp(-followSharpness * dt));
    pos.y = std::max(pos.y, tp.y + minHeightAboveTarget);
    if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) {
        RaycastHit hit;
        const Vec3 from(pos.x, std::max(pos.y, tp.y) + 10, pos.z);
        if (physics->Raycast(from, -kUp, 100, &hit, t->body()))
            pos.y = std::max(pos.y, hit.point.y + groundClearance);
    }
    me.setPosition(pos);

    const Vec3 look = tp + kUp * lookAtHeight - pos;
    if (glm::length(look) > 1e-4f) {
        const Quat want = LookRotation(look);
        me.setRotation(joining ? want
                               : glm::slerp(me.rotation(), want, 1 - std::exp(-rotationSharpness * dt)));
    }
    following_ = Ref<TruckController>(t);
}

}  // namespace engine
