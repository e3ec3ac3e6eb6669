#pragma once
// The physics system's state and the parts of a step, shared by its translation units only. Each
// group of functions lives in the file named above it.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

class World;

namespace physics_detail {

// Two colliders in id order; sorted lists of them are compared step to step.
struct Pair {
    uint64_t a, b;
    ColliderRec* ra;
    ColliderRec* rb;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

struct Contact {
    Pair pair;
    btScalar distance;
    btVector3 point;
};

enum class EventType { TriggerEnter, TriggerExit, CollisionEnter };

// Collected during the step and delivered after it, when callbacks may change anything.
struct Event {
    EventType type;
    Ref<Collider> self, other;
    Ref<GameObject> targets[2];
    Vec3 point{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

struct RayResult {
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    btScalar distance = 0;
    btVector3 normal{0, 1, 0};
};

}  // namespace physics_detail

struct PhysicsSystem::Impl final : TransformWatcher {
    using BodyRec = physics_detail::BodyRec;
    using ColliderRec = physics_detail::ColliderRec;
    using Kind = physics_detail::Kind;
    using Pair = physics_detail::Pair;
    using EventType = physics_detail::EventType;

    // The Bullet world, replaced when the active scene unloads.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btVector3 gravity{0, btScalar(-9.81), 0};
    btEmptyShape emptyShape;  // bodies without solid colliders

    // The simulated components.
    std::vector<std::unique_ptr<BodyRec>> bodies;  // registration order
    // Registration order; a collider that leaves leaves a hole until the next step closes them up,
    // so leaving costs the same however many stay.
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    size_t holes = 0;
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // child shapes a compound may still use

    // Static and trigger colliders on no rigidbody are read again only when told to: their objects
    // and those above them are watched, and a change names the object; the colliders tell of
    // their own changes. Colliders on rigidbodies are read with them every step.
    std::vector<Ref<GameObject>> moved;     // objects that changed since the last step
    std::vector<ColliderRec*> touched;      // colliders to read again
    std::vector<ColliderRec*> followers;    // triggers on rigidbodies, read after every step
    std::vector<ColliderRec*> unsimulated;  // not simulated as they stand; a new parent may change that
    btDbvt stillTriggers;                   // triggers on no rigidbody, by their bounds
    std::vector<GameObject*> walk;          // scratch: the objects below one that moved
    size_t reread = 0;                      // colliders the last step read again
    uint64_t nextId = 1;
    uint64_t steps = 0;
    int fixedTreeBuiltFor = 0;  // still objects in the broadphase when its fixed tree was rebuilt
    bool dirty = false;
    bool scanned = false;
    bool stepping = false;  // wheel rays query during the step; nothing may change then

    // Who touched whom after the last step, and a step's scratch lists.
    std::vector<Pair> triggerPairs, nextTriggerPairs;  // sorted
    std::vector<Pair> contactPairs, nextContactPairs;  // sorted
    std::vector<physics_detail::Contact> contacts;
    std::vector<physics_detail::Event> events, delivering;
    std::vector<ColliderRec*> found;
    std::vector<btCollisionObject*> candidates;
    std::vector<ColliderRec*> stillCandidates;
    std::vector<btCollisionObject*> rayCandidates;

    // PhysicsSystem.cpp: the Bullet world.
    Impl();
    ~Impl();
    void CreateWorld();
    void RemoveAllFromWorld();
    void ResetWorld();

    // PhysicsBodies.cpp: rigidbodies and their compound shapes.
    void CreateBody(BodyRec& b);
    void ApplyMass(BodyRec& b);
    void AddBody(BodyRec& b);
    void RemoveBody(BodyRec& b);
    void RebuildBody(BodyRec& b);
    void RebuildDirtyBodies();
    void DropBody(BodyRec& b);
    void SyncBodies();
    void WriteBack();

    // PhysicsShapes.cpp: where each collider's shape goes (static, trigger or compound child).
    std::pair<Kind, BodyRec*> Decide(const ColliderRec& c) const;
    void Attach(ColliderRec& c, Kind kind, BodyRec* body);
    void BuildStandalone(ColliderRec& c, bool solid);
    void AddStatic(ColliderRec& c);
    void Forget(ColliderRec& c);
    void PollStructure();
    void Flush();
    void TransformChanged(Transform& transform) override;
    void Watch(GameObject& object);
    void Touch(ColliderRec& c);
    void Unbuild(ColliderRec& c);
    void Sync(ColliderRec& c);
    void TakeMoved();
    void SyncTouched();
    void SyncFollowers();
    void Compact();
    void List(ColliderRec& c);  // as of no kind
    void Unlist(ColliderRec& c);

    // PhysicsQueries.cpp: ray casts.
    bool CastRay(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                 physics_detail::RayResult& best);

    // PhysicsContacts.cpp: trigger overlaps and contacts become events, delivered after the step.
    void CollectOverlaps(ColliderRec& t, btCollisionObject* other);
    void FindOverlaps();
    void FindContacts();
    void DropPairs(uint64_t id);
    void AddPairEvents(EventType type, ColliderRec& a, ColliderRec& b, const Vec3& point, const Vec3& relBA);
    void AddEvent(EventType type, ColliderRec& self, ColliderRec& other, const Vec3& point,
                  const Vec3& relOther);
    void Dispatch(World& world);
};

}  // namespace engine
