#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// Told of a change to a transform it watches (see Transform::Watch).
class TransformWatcher {
public:
    virtual void TransformChanged(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

// One local value of a transform. It reads as the value itself; assigning a new one counts as a
// change of the transform. Assign whole values: a component written on its own
// (localPosition.x = 1) is not counted.
template <class T>
class TransformValue : public T {
public:
    TransformValue(Transform& owner, const T& value) : T(value), owner_(&owner) {}
    TransformValue(const TransformValue&) = delete;
    TransformValue& operator=(const TransformValue& other) { return *this = static_cast<const T&>(other); }
    TransformValue& operator=(const T& value);
    template <class U>
    TransformValue& operator+=(const U& u) {
        return *this = T(static_cast<const T&>(*this) + u);
    }
    template <class U>
    TransformValue& operator-=(const U& u) {
        return *this = T(static_cast<const T&>(*this) - u);
    }
    template <class U>
    TransformValue& operator*=(const U& u) {
        return *this = T(static_cast<const T&>(*this) * u);
    }
    template <class U>
    TransformValue& operator/=(const U& u) {
        return *this = T(static_cast<const T&>(*this) / u);
    }
    TransformValue& operator++() = delete;
    TransformValue& operator--() = delete;

private:
    Transform* owner_;
};

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;

    TransformValue<Vec3> localPosition{*this, Vec3(0, 0, 0)};
    TransformValue<Quat> localRotation{*this, Quat(1, 0, 0, 0)};
    TransformValue<Vec3> localScale{*this, Vec3(1, 1, 1)};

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

    // How many times the local values or the parent have changed: an object whose count and whose
    // ancestors' counts stand still has not moved.
    uint64_t changeCount() const { return changes_; }
    // `watcher` hears of the next change, once; it watches again to hear of the one after. Null
    // stops the watch. The watcher must outlive the watch.
    void Watch(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }
    // Counts a change no local value shows: the object has a new parent.
    void MarkChanged() {
        ++changes_;
        if (TransformWatcher* w = watcher_) {
            watcher_ = nullptr;
            w->TransformChanged(*this);
        }
    }

private:
    GameObject& owner_;
    uint64_t changes_ = 0;
    TransformWatcher* watcher_ = nullptr;
};

template <class T>
TransformValue<T>& TransformValue<T>::operator=(const T& value) {
    T::operator=(value);
    owner_->MarkChanged();
    return *this;
}

}  // namespace engine
