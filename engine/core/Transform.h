#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(QuatFromEuler(degrees)); }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation = QuatFromEuler(degrees); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Rotation by Euler degrees about the object's own axes.
    void Rotate(const Vec3& degrees) { localRotation = localRotation * QuatFromEuler(degrees); }

    glm::mat4 localToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

private:
    GameObject& owner_;
};

}  // namespace engine
