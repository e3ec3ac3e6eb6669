#pragma once
// The physics system's bookkeeping, shared by its translation units only.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsNative.h"

namespace engine {

class BoxCollider;
class Collider;
class GameObject;
class MeshCollider;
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

struct ColliderRec : Tagged {
    ColliderRec() : Tagged(false) {}
    Collider* col = nullptr;
    BoxCollider* box = nullptr;
    MeshCollider* mesh = nullptr;
    uint64_t id = 0;
    Kind kind = Kind::None;
    BodyRec* body = nullptr;                 // Child or Trigger on a rigidbody
    const GameObject* parentSeen = nullptr;  // to notice reparenting
    bool trigger = false;
    bool warned = false;
    Vec3 size{0, 0, 0};
    uint64_t meshRevision = 0;
    Pose pose;  // world pose of the centre (Static, Trigger) or pose in the body (Child)
    std::unique_ptr<btTriangleMesh> triangles;  // outlives the shape built on it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger
    bool inWorld = false;
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
};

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

}  // namespace physics_detail
}  // namespace engine
