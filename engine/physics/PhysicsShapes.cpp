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
    switch (kind) {
        case Kind::Static:
            BuildStandalone(c, true);
            break;
        case Kind::Trigger:
            BuildStandalone(c, false);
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
    c.pose = WorldPose(c.col->gameObject(), c.col->center);
    c.built = ReadShape(c);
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
    }
}

void PhysicsSystem::Impl::AddStatic(ColliderRec& c) {
    dynamics->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    c.inWorld = true;
}

// Leaves the simulation without events; a compound that used its shape is rebuilt by the caller.
void PhysicsSystem::Impl::Forget(ColliderRec& c) {
    DropPairs(c.id);
    if (c.inWorld) {
        dynamics->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    c.object.reset();
    if (c.kind == Kind::Child && c.body) {
        auto& ch = c.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &c), ch.end());
        c.body->shapeDirty = true;
    }
    graveyard.push_back(std::move(c.shape));
    c.triangles.reset();
    c.kind = Kind::None;
    c.body = nullptr;
}

void PhysicsSystem::Impl::PollStructure() {
    for (auto& c : colliders)
        if (c->col->isTrigger != c->trigger || c->col->gameObject().parent() != c->parentSeen) dirty = true;
}

// Applies registrations and structure changes; never while Bullet steps.
void PhysicsSystem::Impl::Flush() {
    if (!dirty || stepping) return;
    dirty = false;
    for (auto& b : bodies)
        if (!b->body) CreateBody(*b);
    for (auto& c : colliders) {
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

// Static and trigger colliders follow their objects; `statics` picks which kind.
void PhysicsSystem::Impl::SyncStandalone(bool statics) {
    const Kind want = statics ? Kind::Static : Kind::Trigger;
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        if (c.kind != want) continue;
        const Pose np = WorldPose(c.col->gameObject(), c.col->center);
        const bool reshape = !c.object || np.s != c.pose.s || ShapeChanged(c);
        if (reshape) {
            if (!c.object && !ShapeChanged(c)) continue;  // still nothing to build
            if (c.inWorld) {
                dynamics->removeCollisionObject(c.object.get());
                c.inWorld = false;
            }
            c.object.reset();
            c.shape.reset();
            c.triangles.reset();
            BuildStandalone(c, statics);
        } else if (!(np == c.pose)) {
            c.pose = np;
            c.object->setWorldTransform(ToBt(np));
            if (c.inWorld)
                dynamics->updateSingleAabb(c.object.get());
            else
                c.shape->getAabb(c.object->getWorldTransform(), c.aabbMin, c.aabbMax);
        }
    }
}

size_t PhysicsSystem::staticColliderCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c->kind == Kind::Static; }));
}

size_t PhysicsSystem::triggerCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c->kind == Kind::Trigger; }));
}

void PhysicsSystem::Register(PhysicsCollider& collider) {
    if (collider.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->col = &collider;
    rec->source = collider.shapeSource();
    rec->id = impl_->nextId++;
    collider.rec_ = rec.get();
    collider.system_ = this;
    impl_->colliders.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsSystem::Unregister(PhysicsCollider& collider) {
    auto* c = static_cast<ColliderRec*>(collider.rec_);
    if (!c) return;
    Impl& m = *impl_;
    m.Forget(*c);
    m.RebuildDirtyBodies();
    collider.rec_ = nullptr;
    collider.system_ = nullptr;
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == c; });
    m.colliders.erase(it);
}

}  // namespace engine
