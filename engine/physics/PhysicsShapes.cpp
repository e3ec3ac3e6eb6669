// Where each collider's shape goes: a static object, a trigger object (tested for overlaps, never
// in the Bullet world) or a child of its rigidbody's compound. Decided again whenever the structure
// changes; static and trigger objects follow their objects and are rebuilt when their shape changes.
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// Kind and body the collider should have now.
std::pair<Kind, BodyRec*> PhysicsSystem::Impl::Decide(const ColliderRec& c) const {
    const GameObject& o = c.col->gameObject();
    const bool trigger = c.col->isTrigger;
    const bool staticOnly = c.col->staticSolidOnly();
    if (Rigidbody* rb = o.GetComponentInParent<Rigidbody>()) {
        auto* b = static_cast<BodyRec*>(rb->rec_);
        if (!b || staticOnly) return {Kind::None, nullptr};
        return {trigger ? Kind::Trigger : Kind::Child, b};
    }
    if (staticOnly && trigger) return {Kind::None, nullptr};
    return {trigger ? Kind::Trigger : Kind::Static, nullptr};
}

void PhysicsSystem::Impl::Attach(ColliderRec& c, Kind kind, BodyRec* body) {
    c.kind = kind;
    c.body = body;
    if (kind != Kind::None) Unlist(c);
    switch (kind) {
        case Kind::Static:
            BuildStandalone(c, true);
            break;
        case Kind::Trigger:
            BuildStandalone(c, false);
            if (body) followers.push_back(&c);
            break;
        case Kind::Child: {
            auto pos =
                std::lower_bound(body->children.begin(), body->children.end(), &c,
                                 [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
            body->children.insert(pos, &c);
            body->shapeDirty = true;
            break;
        }
        case Kind::None:
            break;
    }
}

void PhysicsSystem::Impl::BuildStandalone(ColliderRec& c, bool solid) {
    GameObject& o = c.col->gameObject();
    c.center = c.col->center;
    c.pose = WorldPose(o, c.center);
    c.built = ReadShape(c);
    if (!c.body) Watch(o);
    c.shape = c.col->MakeShape(c.pose.s, c.triangles);
    if (!c.shape) return;
    c.shape->setUserPointer(&c);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(ToBt(c.pose));
    c.object->setUserPointer(static_cast<Tagged*>(&c));
    if (solid) {
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        AddStatic(c);
    } else {
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.shape->getAabb(c.object->getWorldTransform(), c.aabbMin, c.aabbMax);
        if (!c.body) c.leaf = stillTriggers.insert(btDbvtVolume::FromMM(c.aabbMin, c.aabbMax), &c);
    }
}

void PhysicsSystem::Impl::AddStatic(ColliderRec& c) {
    dynamics->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Asleep, as Bullet keeps its own static bodies: it leaves their bounds alone, and a move
    // updates them here.
    c.object->setActivationState(ISLAND_SLEEPING);
    c.inWorld = true;
}

// The Bullet objects of a static or trigger collider go; its record stays.
void PhysicsSystem::Impl::Unbuild(ColliderRec& c) {
    if (c.inWorld) {
        dynamics->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    if (c.leaf) {
        stillTriggers.remove(c.leaf);
        c.leaf = nullptr;
    }
    c.object.reset();
}

// Leaves the simulation without events; a compound that used its shape is rebuilt by the caller.
void PhysicsSystem::Impl::Forget(ColliderRec& c) {
    DropPairs(c.id);
    Unbuild(c);
    if (c.kind == Kind::Child && c.body) {
        auto& ch = c.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &c), ch.end());
        c.body->shapeDirty = true;
        graveyard.push_back(std::move(c.shape));
    } else {
        c.shape.reset();
    }
    if (c.kind == Kind::Trigger && c.body)
        followers.erase(std::remove(followers.begin(), followers.end(), &c), followers.end());
    c.triangles.reset();
    c.kind = Kind::None;
    c.body = nullptr;
    List(c);
}

// A new parent of a static or trigger collider's object is heard of through the watch; the others
// are few and looked at every step.
void PhysicsSystem::Impl::PollStructure() {
    auto moved = [this](const ColliderRec* c) {
        if (c->col->gameObject().parent() != c->parentSeen) dirty = true;
    };
    for (auto& b : bodies)
        for (const ColliderRec* c : b->children) moved(c);
    for (const ColliderRec* c : followers) moved(c);
    for (const ColliderRec* c : unsimulated) moved(c);
}

// Applies registrations and structure changes; never while Bullet steps.
void PhysicsSystem::Impl::Flush() {
    if (!dirty || stepping) return;
    dirty = false;
    for (auto& b : bodies)
        if (!b->body) CreateBody(*b);
    for (auto& cp : colliders) {
        if (!cp) continue;
        ColliderRec* c = cp.get();
        c->trigger = c->col->isTrigger;
        c->parentSeen = c->col->gameObject().parent();
        auto [kind, body] = Decide(*c);
        if (kind != c->kind || body != c->body) {
            Forget(*c);
            Attach(*c, kind, body);
        }
        if (c->col->staticSolidOnly() && kind == Kind::None && !c->warned &&
            (c->trigger || c->col->gameObject().GetComponentInParent<Rigidbody>())) {
            c->warned = true;
            Debug::Log("MeshCollider on " + c->col->gameObject().name() +
                       " is not simulated: mesh colliders are static and solid only");
        }
    }
    RebuildDirtyBodies();
    for (auto& b : bodies)
        if (!b->inWorld) AddBody(*b);
}

void PhysicsSystem::Impl::TransformChanged(Transform& transform) {
    moved.emplace_back(&transform.gameObject());
}

// The object and every object above it tell of their next change.
void PhysicsSystem::Impl::Watch(GameObject& object) {
    for (GameObject* g = &object; g; g = g->parent()) g->transform().Watch(this);
}

void PhysicsSystem::Impl::Touch(ColliderRec& c) {
    if (c.touched) return;
    c.touched = true;
    touched.push_back(&c);
}

// Reads a static or trigger collider's pose again: a new scale or shape builds it anew.
void PhysicsSystem::Impl::Sync(ColliderRec& c) {
    c.center = c.col->center;
    const Pose np = WorldPose(c.col->gameObject(), c.center);
    const bool reshape = !c.object || np.s != c.pose.s || ShapeChanged(c);
    if (reshape) {
        if (!c.object && !ShapeChanged(c)) return;  // still nothing to build
        Unbuild(c);
        c.shape.reset();
        c.triangles.reset();
        BuildStandalone(c, c.kind == Kind::Static);
    } else if (!(np == c.pose)) {
        c.pose = np;
        c.object->setWorldTransform(ToBt(np));
        if (c.inWorld) {
            dynamics->updateSingleAabb(c.object.get());
        } else {
            c.shape->getAabb(c.object->getWorldTransform(), c.aabbMin, c.aabbMax);
            if (c.leaf) {
                btDbvtVolume bounds = btDbvtVolume::FromMM(c.aabbMin, c.aabbMax);
                stillTriggers.update(c.leaf, bounds);
            }
        }
    }
}

// The static and trigger colliders at or below the objects that changed are read again; a new
// parent of their own may change what they are.
void PhysicsSystem::Impl::TakeMoved() {
    for (size_t i = 0; i < moved.size(); ++i) {
        GameObject* o = moved[i].get();
        if (!o) continue;
        bool watched = false;
        walk.assign(1, o);
        while (!walk.empty()) {
            GameObject* g = walk.back();
            walk.pop_back();
            for (auto& component : g->components()) {
                auto* col = dynamic_cast<PhysicsCollider*>(component.get());
                auto* c = col ? static_cast<ColliderRec*>(col->rec_) : nullptr;
                if (!c || !Standalone(*c)) continue;
                watched = true;
                if (g->parent() != c->parentSeen) dirty = true;
                Touch(*c);
            }
            for (auto& child : g->children()) walk.push_back(child.get());
        }
        if (watched) Watch(*o);
    }
    moved.clear();
}

// Those that moved and those whose own values changed, in registration order.
void PhysicsSystem::Impl::SyncTouched() {
    reread = 0;
    if (touched.empty()) return;
    std::sort(touched.begin(), touched.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    for (ColliderRec* c : touched) {
        c->touched = false;
        if (!Standalone(*c)) continue;
        Sync(*c);
        ++reread;
    }
    touched.clear();
}

// Triggers on a rigidbody go where the step took it.
void PhysicsSystem::Impl::SyncFollowers() {
    for (ColliderRec* c : followers) Sync(*c);
}

void PhysicsSystem::Impl::List(ColliderRec& c) {
    if (c.unsimulatedAt != SIZE_MAX) return;
    c.unsimulatedAt = unsimulated.size();
    unsimulated.push_back(&c);
}

void PhysicsSystem::Impl::Unlist(ColliderRec& c) {
    if (c.unsimulatedAt == SIZE_MAX) return;
    ColliderRec* last = unsimulated.back();
    unsimulated[c.unsimulatedAt] = last;
    last->unsimulatedAt = c.unsimulatedAt;
    unsimulated.pop_back();
    c.unsimulatedAt = SIZE_MAX;
}

void PhysicsSystem::Impl::Compact() {
    if (holes == 0) return;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), nullptr), colliders.end());
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    holes = 0;
}

size_t PhysicsSystem::rereadColliderCount() const {
    return impl_->reread;
}

size_t PhysicsSystem::staticColliderCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c && c->kind == Kind::Static; }));
}

size_t PhysicsSystem::triggerCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c && c->kind == Kind::Trigger; }));
}

void PhysicsSystem::Register(PhysicsCollider& collider) {
    if (collider.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->col = &collider;
    rec->source = collider.shapeSource();
    rec->id = impl_->nextId++;
    rec->slot = impl_->colliders.size();
    collider.rec_ = rec.get();
    collider.system_ = this;
    impl_->List(*rec);
    impl_->colliders.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsSystem::Changed(PhysicsCollider& collider) {
    auto* c = static_cast<ColliderRec*>(collider.rec_);
    if (!c) return;
    if (collider.isTrigger != c->trigger)
        impl_->dirty = true;
    else if (Standalone(*c))
        impl_->Touch(*c);
}

void PhysicsSystem::Unregister(PhysicsCollider& collider) {
    auto* c = static_cast<ColliderRec*>(collider.rec_);
    if (!c) return;
    Impl& m = *impl_;
    const bool child = c->kind == Kind::Child;
    m.Forget(*c);
    if (child) m.RebuildDirtyBodies();
    if (c->touched) m.touched.erase(std::find(m.touched.begin(), m.touched.end(), c));
    m.Unlist(*c);
    collider.rec_ = nullptr;
    collider.system_ = nullptr;
    m.colliders[c->slot].reset();
    ++m.holes;
}

}  // namespace engine
