#pragma once
#include <cstdint>
#include <type_traits>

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

// Told that one of its watched values was assigned.
class ValueOwner {
public:
    virtual void ValueChanged() = 0;

protected:
    ~ValueOwner() = default;
};

// A value the engine must see change (a transform's local values, a collider's settings). It reads
// as the value itself, and every assignment tells its owner. Assign whole values: a component
// written on its own (localPosition.x = 1) goes unseen.
template <class T, bool = std::is_class_v<T>>
class Watched;

template <class T>
class Watched<T, true> : public T {
public:
    Watched(ValueOwner& owner, const T& value) : T(value), owner_(&owner) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched& other) { return *this = static_cast<const T&>(other); }
    Watched& operator=(const T& value) {
        T::operator=(value);
        owner_->ValueChanged();
        return *this;
    }
    template <class U>
    Watched& operator+=(const U& u) {
        return *this = T(static_cast<const T&>(*this) + u);
    }
    template <class U>
    Watched& operator-=(const U& u) {
        return *this = T(static_cast<const T&>(*this) - u);
    }
    template <class U>
    Watched& operator*=(const U& u) {
        return *this = T(static_cast<const T&>(*this) * u);
    }
    template <class U>
    Watched& operator/=(const U& u) {
        return *this = T(static_cast<const T&>(*this) / u);
    }
    Watched& operator++() = delete;
    Watched& operator--() = delete;

private:
    ValueOwner* owner_;
};

template <class T>
class Watched<T, false> {
public:
    Watched(ValueOwner& owner, T value) : value_(value), owner_(&owner) {}
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched& other) { return *this = other.value_; }
    Watched& operator=(T value) {
        value_ = value;
        owner_->ValueChanged();
        return *this;
    }
    operator T() const { return value_; }

private:
    T value_;
    ValueOwner* owner_;
};

// Position, rotation and scale of an object relative to its parent.
class Transform : public ValueOwner {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;

    Watched<Vec3> localPosition{*this, Vec3(0, 0, 0)};
    Watched<Quat> localRotation{*this, Quat(1, 0, 0, 0)};
    Watched<Vec3> localScale{*this, Vec3(1, 1, 1)};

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

    void ValueChanged() override { MarkChanged(); }

private:
    GameObject& owner_;
    uint64_t changes_ = 0;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace engine
