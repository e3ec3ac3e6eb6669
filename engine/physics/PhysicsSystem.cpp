// The Bullet world, the order of a fixed step, scene unloading and gravity. The parts of a step
// live in PhysicsBodies, PhysicsShapes, PhysicsQueries and PhysicsContacts.
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PhysicsSystem::Impl::Impl() {
    CreateWorld();
}

PhysicsSystem::Impl::~Impl() {
    RemoveAllFromWorld();
    for (auto& b : bodies) b->rb->rec_ = nullptr;
    for (auto& c : colliders) {
        if (!c) continue;
        for (GameObject* g = &c->col->gameObject(); g; g = g->parent())
            if (g->transform().watcher() == this) g->transform().Watch(nullptr);
        Unbuild(*c);
        c->col->rec_ = nullptr;
        c->col->system_ = nullptr;
    }
    bodies.clear();
    colliders.clear();
    dynamics.reset();
}

void PhysicsSystem::Impl::CreateWorld() {
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    dynamics->setGravity(gravity);
    // Static boxes are many and still; their bounds are refreshed when they move.
    dynamics->setForceUpdateAllAabbs(false);
}

void PhysicsSystem::Impl::RemoveAllFromWorld() {
    for (auto& b : bodies) {
        for (auto* a : b->actions) dynamics->removeAction(a);
        if (b->inWorld) RemoveBody(*b);
    }
    for (auto& c : colliders)
        if (c && c->inWorld) {
            dynamics->removeCollisionObject(c->object.get());
            c->inWorld = false;
        }
}

// A fresh Bullet world for the next scene; persistent objects move into it in their order.
void PhysicsSystem::Impl::ResetWorld() {
    RemoveAllFromWorld();
    CreateWorld();
    for (auto& c : colliders)
        if (c && c->kind == Kind::Static && c->object) AddStatic(*c);
    for (auto& b : bodies) {
        if (b->body) AddBody(*b);
        for (auto* a : b->actions) dynamics->addAction(a);
    }
}

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::FixedStep(World& world, float dt) {
    Impl& m = *impl_;
    if (!m.scanned) {
        // Components enabled before the system joined the world.
        m.scanned = true;
        world.ForEachBehaviour([this](Behaviour& b) {
            if (!b.isActiveAndEnabled()) return;
            if (auto* rb = dynamic_cast<Rigidbody*>(&b))
                Register(*rb);
            else if (auto* c = dynamic_cast<PhysicsCollider*>(&b))
                Register(*c);
        });
    }
    m.Compact();
    m.PollStructure();
    m.TakeMoved();
    m.Flush();
    // Bullet moves a still object into the broadphase's fixed tree one insertion at a time, so a
    // scene's scenery arriving at once leaves that tree as deep as a list, and every wheel's ray
    // walks it. Rebuilt whenever many have come or gone, it stays shallow.
    if (btDbvt& fixed = m.broadphase->m_sets[1]; std::abs(fixed.m_leaves - m.fixedTreeBuiltFor) > 16) {
        fixed.optimizeTopDown();
        m.fixedTreeBuiltFor = fixed.m_leaves;
    }
    m.SyncBodies();
    m.SyncTouched();
    m.stepping = true;
    if (dt > 0) m.dynamics->stepSimulation(dt, 1, dt);
    m.stepping = false;
    ++m.steps;
    m.WriteBack();
    m.SyncFollowers();
    m.FindOverlaps();
    m.FindContacts();
    m.Dispatch(world);
}

void PhysicsSystem::SceneUnloading(World& world, Scene& scene) {
    Impl& m = *impl_;
    for (size_t i = m.bodies.size(); i-- > 0;)
        if (i < m.bodies.size() && m.bodies[i]->rb->gameObject().scene() == &scene)
            Unregister(*m.bodies[i]->rb);
    for (size_t i = m.colliders.size(); i-- > 0;)
        if (m.colliders[i] && m.colliders[i]->col->gameObject().scene() == &scene)
            Unregister(*m.colliders[i]->col);
    m.Compact();
    if (&scene == &world.activeScene()) m.ResetWorld();
}

Vec3 PhysicsSystem::gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsSystem::setGravity(const Vec3& g) {
    Impl& m = *impl_;
    m.gravity = ToBt(g);
    m.dynamics->setGravity(m.gravity);
    for (auto& b : m.bodies)
        if (b->body && b->gravity && !b->kinematic) {
            b->body->setGravity(m.gravity);
            b->body->activate(true);
        }
}

uint64_t PhysicsSystem::stepCount() const {
    return impl_->steps;
}

btDiscreteDynamicsWorld* PhysicsSystem::nativeWorld() {
    return impl_->dynamics.get();
}

}  // namespace engine
