/*
 * Turns a camera's pose and lens settings into matrices and picks the camera the picture is taken
 * from. Enabled cameras enter themselves in a list kept as a service of their World, Active scans
 * that list, and CurrentView copies the winner's settings out. Camera and its View go through the
 * same two helpers, so equal settings give equal matrices.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

glm::mat4 ViewOf(const Vec3& position, const Quat& rotation) {
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The scale applies after the inverse, so it flips view-space z: a point 5 units ahead along
    // the object's +Z ends at z = -5.
    return glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

glm::mat4 ProjectionOf(float fov, float nearClip, float farClip, float aspect) {
    // Near stays above zero and far at least 1% beyond it, so the projection never divides by
    // zero: near 0.3 with far 0.1 gives far 0.303.
    const float nearPlane = std::max(nearClip, 0.001f);
    const float farPlane = std::max(farClip, nearPlane * 1.01f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-3f), nearPlane, farPlane);
}

// The cameras whose OnEnable has run and whose OnDisable has not.
struct LiveCameras {
    std::vector<Camera*> cameras;
};

}  // namespace

glm::mat4 Camera::ViewMatrix() const {
    return ViewOf(transform().position(), transform().rotation());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return ProjectionOf(fieldOfView, nearClipPlane, farClipPlane, aspect);
}

glm::mat4 Camera::View::ViewMatrix() const {
    return ViewOf(position, rotation);
}

glm::mat4 Camera::View::ProjectionMatrix(float aspect) const {
    return ProjectionOf(fieldOfView, nearClipPlane, farClipPlane, aspect);
}

std::optional<Camera::View> Camera::CurrentView(World& world) {
    View v;
    if (Camera* c = Active(world)) {
        v.position = c->transform().position();
        v.rotation = c->transform().rotation();
        v.fieldOfView = c->fieldOfView;
        v.nearClipPlane = c->nearClipPlane;
        v.farClipPlane = c->farClipPlane;
        v.groundPlain = c->groundPlain;
        return v;
    }
    return std::nullopt;
}

uint64_t Camera::NextMade() {
    static std::atomic<uint64_t> next{0};
    return next++;
}

void Camera::OnEnable() {
    if (!world().GetService<LiveCameras>()) world().SetService(std::make_shared<LiveCameras>());
    world().GetService<LiveCameras>()->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (auto* live = world().GetService<LiveCameras>()) std::erase(live->cameras, this);
}

Camera* Camera::Active(World& world) {
    // Re-enabling a camera moves it to the back of the list, so made_ settles equal depths, not
    // list position.
    Camera* best = nullptr;
    if (const auto* live = world.GetService<LiveCameras>())
        for (Camera* c : live->cameras)
            if (c->isActiveAndEnabled() &&
                (!best || c->depth > best->depth || (c->depth == best->depth && c->made_ < best->made_)))
                best = c;
    return best;
}

}  // namespace engine
