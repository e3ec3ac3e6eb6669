/*
 * Works out where an object stands in the world by walking up its parents on each call; nothing is
 * cached, so the cost grows with depth. The links belong to the GameObject, and only local values
 * are stored. The world setters convert into the parent's space and assign whole values, which the
 * Watched fields report.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const {
    return owner_.childCount();
}

Transform* Transform::GetChild(size_t index) const {
    GameObject* c = owner_.GetChild(index);
    return c ? &c->transform() : nullptr;
}

glm::mat4 Transform::localToWorld() const {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    const Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : Vec3(localPosition);
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : Quat(localRotation);
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Needs non-zero scales all the way up, or the matrix has no inverse.
    return Vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
