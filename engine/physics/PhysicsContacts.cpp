// Trigger enter and exit from overlap tests compared step to step, collision enter from contact
// manifolds that begin, and their delivery to the behaviours once the step is over.
#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// A manifold or overlap point at or below this distance counts as touching.
constexpr btScalar kTouchDistance = 0;

// Child shapes of a rigidbody carry their collider record as user pointer, so the shape answers
// first. Otherwise the collision object and child index decide.
ColliderRec* Resolve(const btCollisionObjectWrapper* w, int childIndex) {
    if (auto* rec = static_cast<ColliderRec*>(w->getCollisionShape()->getUserPointer())) return rec;
    return physics_detail::Resolve(w->getCollisionObject(), childIndex);
}

// Gathers the collider records behind the touching points of one contact test. Several points can
// name the same collider, so duplicates are dropped; both sides are added and the caller filters
// out the trigger itself.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    std::vector<ColliderRec*>* found = nullptr;
    void Add(ColliderRec* r) {
        if (r && std::find(found->begin(), found->end(), r) == found->end()) found->push_back(r);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() <= kTouchDistance) {
            Add(Resolve(w0, i0));
            Add(Resolve(w1, i1));
        }
        return 0;
    }
};

// Notes the objects whose broadphase boxes meet the query. The exact tests run after the walk, and
// returning true keeps the walk going.
struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Expects every leaf of the tree to hold a ColliderRec pointer, since the cast is unchecked.
struct TriggerCollector : btDbvt::ICollide {
    std::vector<ColliderRec*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<ColliderRec*>(leaf->data)); }
};

// Velocities from before the step: the solver has already stopped what just hit.
btVector3 VelocityAt(const ColliderRec& c, const btVector3& point) {
    // A collider without a body counts as standing still.
    if (!c.body || !c.body->body) return btVector3(0, 0, 0);
    const BodyRec& b = *c.body;
    // Linear velocity plus spin times arm: a spin of (0, 2, 0) at an arm of (3, 0, 0) adds (0, 0,
    // -6).
    return b.linearBefore + b.angularBefore.cross(point - b.body->getCenterOfMassPosition());
}

}  // namespace

// Runs the exact test of one trigger against one object and appends a pair for each solid collider
// touched. The trigger always comes first in the pair, whatever the ids.
void PhysicsSystem::Impl::CollectOverlaps(ColliderRec& t, btCollisionObject* other) {
    found.clear();
    OverlapCollector cb;
    cb.found = &found;
    dynamics->contactPairTest(t.object.get(), other, cb);
    for (ColliderRec* r : found) {
        if (r == &t || r->kind == Kind::Trigger || r->kind == Kind::None) continue;
        // Colliders of the same rigidbody do not set off each other's triggers.
        if (t.body && r->body == t.body) continue;
        nextTriggerPairs.push_back({t.id, r->id, &t, r});
    }
}

// Builds this step's trigger pairs and compares them with the last step's. Still triggers are
// found from the bodies' side through their tree; the followers query the broadphase with their
// own bounds. Both paths feed one list.
void PhysicsSystem::Impl::FindOverlaps() {
    nextTriggerPairs.clear();
    // A still trigger only meets rigidbodies, which are few: each asks the tree of them.
    if (stillTriggers.m_root)
        for (auto& b : bodies) {
            if (!b->inWorld || b->children.empty()) continue;
            const btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
            if (!proxy) continue;
            TriggerCollector cb;
            cb.out = &stillCandidates;
            stillCandidates.clear();
            stillTriggers.collideTV(stillTriggers.m_root,
                                    btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), cb);
            for (ColliderRec* t : stillCandidates) CollectOverlaps(*t, b->body.get());
        }
    for (ColliderRec* tp : followers) {
        ColliderRec& t = *tp;
        if (!t.object) continue;
        candidates.clear();
        AabbCollector cb;
        cb.out = &candidates;
        dynamics->getBroadphase()->aabbTest(t.aabbMin, t.aabbMax, cb);
        for (btCollisionObject* o : candidates) {
            auto* tag = static_cast<Tagged*>(o->getUserPointer());
            // Skips objects without a record and the body the trigger belongs to.
            if (!tag || tag == t.body) continue;
            CollectOverlaps(t, o);
        }
    }
    // The searches below need sorted lists, and a pair found twice would otherwise send two
    // enters. With (1,5) and (2,5) before and (2,5) and (3,5) now, (1,5) exits and (3,5) enters.
    std::sort(nextTriggerPairs.begin(), nextTriggerPairs.end());
    nextTriggerPairs.erase(std::unique(nextTriggerPairs.begin(), nextTriggerPairs.end()),
                           nextTriggerPairs.end());

    // Exits first, then enters, each in id order.
    for (const Pair& p : triggerPairs)
        if (!std::binary_search(nextTriggerPairs.begin(), nextTriggerPairs.end(), p))
            AddPairEvents(EventType::TriggerExit, *p.ra, *p.rb, Vec3(0, 0, 0), Vec3(0, 0, 0));
    for (const Pair& p : nextTriggerPairs)
        if (!std::binary_search(triggerPairs.begin(), triggerPairs.end(), p))
            AddPairEvents(EventType::TriggerEnter, *p.ra, *p.rb, Vec3(0, 0, 0), Vec3(0, 0, 0));
    // The new list becomes the reference for the next step, and the swap keeps both buffers for
    // reuse.
    triggerPairs.swap(nextTriggerPairs);
}

// Flattens the manifolds into points labelled by collider pair, sorts them, and sends an enter for
// pairs that were not touching before. A compound body can have several collider pairs in one
// manifold, so the pair is resolved per point.
void PhysicsSystem::Impl::FindContacts() {
    contacts.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Lower id first, so a pair compares equal between steps whichever order Bullet
            // reports it in.
            if (a->id > b->id) std::swap(a, b);
            contacts.push_back({{a->id, b->id, a, b},
                                pt.getDistance(),
                                (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5)});
        }
    }
    // Groups the points of a pair with the smallest distance first: -0.02 comes before 0.01.
    std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
        if (!(x.pair == y.pair)) return x.pair < y.pair;
        return x.distance < y.distance;
    });
    nextContactPairs.clear();
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (i > 0 && contacts[i].pair == contacts[i - 1].pair) continue;  // the deepest point leads
        const Contact& c = contacts[i];
        // The search works because contactPairs was filled in the sorted order of an earlier pass.
        const bool was = std::binary_search(contactPairs.begin(), contactPairs.end(), c.pair);
        // Touching starts with a penetrating point and lasts while the manifold keeps any.
        if (!was && c.distance > kTouchDistance) continue;
        nextContactPairs.push_back(c.pair);
        if (!was) {
            const btVector3 va = VelocityAt(*c.pair.ra, c.point), vb = VelocityAt(*c.pair.rb, c.point);
            AddPairEvents(EventType::CollisionEnter, *c.pair.ra, *c.pair.rb, FromBt(c.point),
                          FromBt(vb - va));
        }
    }
    contactPairs.swap(nextContactPairs);
}

// A collider leaving the simulation takes its pairs along: no exit is sent for them.
void PhysicsSystem::Impl::DropPairs(uint64_t id) {
    // remove_if keeps the order of the remaining pairs, which the binary searches rely on.
    // Dropping the pairs also drops their raw pointers to the record.
    auto has = [id](const Pair& p) { return p.a == id || p.b == id; };
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), has), triggerPairs.end());
    contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(), has), contactPairs.end());
}

// Both sides hear of it: each collider's object and the object of its rigidbody.
void PhysicsSystem::Impl::AddPairEvents(EventType type, ColliderRec& a, ColliderRec& b, const Vec3& point,
                                        const Vec3& relBA) {
    // Each side gets the other's velocity relative to itself, hence the changed sign.
    AddEvent(type, a, b, point, relBA);
    AddEvent(type, b, a, point, -relBA);
}

// Queues one event as seen by `self`. It holds Refs instead of raw pointers because callbacks may
// destroy objects before delivery.
void PhysicsSystem::Impl::AddEvent(EventType type, ColliderRec& self, ColliderRec& other, const Vec3& point,
                                   const Vec3& relOther) {
    Event e;
    e.type = type;
    e.self = Ref<Collider>(self.col);
    e.other = Ref<Collider>(other.col);
    GameObject* own = &self.col->gameObject();
    e.targets[0] = Ref<GameObject>(own);
    if (self.body) {
        GameObject* bodyObject = &self.body->rb->gameObject();
        // The second target is set only when the rigidbody sits on another object; otherwise the
        // same object would be told twice.
        if (bodyObject != own) e.targets[1] = Ref<GameObject>(bodyObject);
    }
    e.point = point;
    e.relativeVelocity = relOther;
    events.push_back(std::move(e));
}

// Delivers the queued events in order. The queue is swapped out first, so events added during a
// callback wait for a later call and do not disturb the loop.
void PhysicsSystem::Impl::Dispatch(World& world) {
    delivering.clear();
    delivering.swap(events);
    for (Event& e : delivering) {
        Collider* self = e.self.get();
        Collider* other = e.other.get();
        // A callback before this one may have switched either side off.
        if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) continue;
        for (auto& target : e.targets) {
            GameObject* g = target.get();
            // Empty for an unused second target or an object that is gone.
            if (!g) continue;
            switch (e.type) {
                case EventType::TriggerEnter:
                    world.SendTriggerEnter(*g, *other);
                    break;
                case EventType::TriggerExit:
                    world.SendTriggerExit(*g, *other);
                    break;
                case EventType::CollisionEnter: {
                    Collision c;
                    c.collider = other;
                    c.gameObject = &other->gameObject();
                    c.point = e.point;
                    c.relativeVelocity = e.relativeVelocity;
                    world.SendCollisionEnter(*g, c);
                    break;
                }
            }
            // The callback may have destroyed the other collider, and the raw pointer must not
            // reach the second target.
            if (!e.other.get()) break;
        }
    }
    delivering.clear();
}

}  // namespace engine
