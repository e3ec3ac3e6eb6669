#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClipPlane, 0.001f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.01f);
    return glm::perspective(glm::radians(fieldOfView), std::max(aspect, 1e-3f), nearPlane, farPlane);
}

Camera* Camera::Active(World& world) {
    Camera* best = nullptr;
    world.ForEachBehaviour([&](Behaviour& b) {
        if (!b.isActiveAndEnabled()) return;
        if (auto* c = dynamic_cast<Camera*>(&b); c && (!best || c->depth > best->depth)) best = c;
    });
    return best;
}

const MethodTable& Camera::methods() const {
    static const MethodTable table("Camera", {});
    return table;
}

}  // namespace engine
