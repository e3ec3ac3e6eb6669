#pragma once
// The physics system's bookkeeping, shared by its translation units only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsNative.h"

namespace engine {

class Rigidbody;

namespace physics_detail {

// Position, rotation and lossy scale, compared bit for bit to notice moved objects.
struct Pose {
    Vec3 p{0, 0, 0};
    Quat q{1, 0, 0, 0};
    Vec3 s{1, 1, 1};
    bool operator==(const Pose& o) const { return p == o.p && q == o.q && s == o.s; }
};

// What a Bullet user pointer points at.
struct Tagged {
    explicit Tagged(bool body) : isBody(body) {}
    bool isBody;
};

struct BodyRec;

enum class Kind : unsigned char { None, Static, Trigger, Child };

// What a shape was built from, read from its ShapeSource.
struct ShapeStamp {
    Vec3 size{0, 0, 0};
    uint64_t revision = 0;
};

struct ColliderRec : Tagged {
    ColliderRec() : Tagged(false) {}
    PhysicsCollider* col = nullptr;
    uint64_t id = 0;
    size_t slot = 0;  // in the system's list of colliders
    Kind kind = Kind::None;
    BodyRec* body = nullptr;                 // Child or Trigger on a rigidbody
    const GameObject* parentSeen = nullptr;  // to notice reparenting
    bool trigger = false;
    bool warned = false;
    bool touched = false;             // waiting for its pose or shape to be read again
    size_t unsimulatedAt = SIZE_MAX;  // in the system's list of colliders of no kind
    ShapeSource source;
    ShapeStamp built;      // what the current shape was built from
    Vec3 center{0, 0, 0};  // the collider's centre when the pose was read (Static, Trigger)
    Pose pose;             // world pose of the centre (Static, Trigger) or pose in the body (Child)
    std::unique_ptr<btTriangleMesh> triangles;  // outlives the shape built on it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger
    bool inWorld = false;
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
    btDbvtNode* leaf = nullptr;  // a trigger on no rigidbody, in the system's tree of them
};

// Static and trigger colliders on no rigidbody stay where they are until their objects move.
inline bool Standalone(const ColliderRec& c) {
    return (c.kind == Kind::Static || c.kind == Kind::Trigger) && !c.body;
}

struct BodyRec : Tagged {
    BodyRec() : Tagged(true) {}
    Rigidbody* rb = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> children;  // solid colliders in compound order
    bool shapeDirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool gravity = true;
    float mass = 1, drag = 0, angularDrag = 0;
    Pose pose;                                                // world pose of the object (scale unused)
    btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0};  // before the step: impact speeds
    std::vector<btActionInterface*> actions;
};

inline ShapeStamp ReadShape(const ColliderRec& c) {
    return {c.source.size ? *c.source.size : Vec3(0, 0, 0), c.source.revision ? *c.source.revision : 0};
}

inline bool ShapeChanged(const ColliderRec& c) {
    return (c.source.size && *c.source.size != c.built.size) ||
           (c.source.revision && *c.source.revision != c.built.revision);
}

// ------------------------------------------------------------------------------------------ poses

// Composed from local values only, so an unmoved object gives the same bits every step.
inline Pose WorldPose(const GameObject& o, const Vec3& offset) {
    Pose r;
    r.p = offset;
    for (const GameObject* g = &o; g; g = g->parent()) {
        const Transform& t = g->transform();
        r.p = t.localRotation * (t.localScale * r.p) + t.localPosition;
        r.q = t.localRotation * r.q;
        r.s = t.localScale * r.s;
    }
    return r;
}

inline Vec3 LossyScale(const GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const GameObject* g = &o; g; g = g->parent()) s = s * g->transform().localScale;
    return s;
}

// The pose of `offset` in `o`'s space, seen from `body` (an ancestor or `o` itself). It does not
// change while the body moves, so compound children are rebuilt only when they really move.
inline Pose PoseIn(const GameObject& o, const GameObject& body, const Vec3& offset) {
    Pose r;
    r.p = offset;
    r.s = Vec3(1, 1, 1);
    for (const GameObject* g = &o; g && g != &body; g = g->parent()) {
        const Transform& t = g->transform();
        r.p = t.localRotation * (t.localScale * r.p) + t.localPosition;
        r.q = t.localRotation * r.q;
        r.s = t.localScale * r.s;
    }
    const Vec3 bs = LossyScale(body);
    r.p *= bs;
    r.s *= bs;
    return r;
}

inline btTransform ToBt(const Pose& p) {
    return btTransform(engine::ToBt(p.q), engine::ToBt(p.p));
}

// The collider a Bullet object stands for; on a rigidbody, its compound child `childIndex`.
inline ColliderRec* Resolve(const btCollisionObject* o, int childIndex) {
    auto* tag = static_cast<Tagged*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (!tag->isBody) return static_cast<ColliderRec*>(tag);
    auto* b = static_cast<BodyRec*>(tag);
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    return b->children.front();
}

}  // namespace physics_detail
}  // namespace engine
