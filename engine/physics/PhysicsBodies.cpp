// Rigidbodies: their Bullet bodies, the compound shape of their solid colliders, their mass
// settings, the poses exchanged with their objects around the step, and the actions stepped with
// them.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Takes clamped copies of the settings. SyncBodies clamps the same way before comparing; otherwise
// a negative drag would look changed on every pass.
void ReadParams(BodyRec& b) {
    const Rigidbody& rb = *b.rb;
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.mass = std::max(rb.mass, 1e-4f);
    b.drag = std::max(rb.drag, 0.0f);
    b.angularDrag = std::max(rb.angularDrag, 0.0f);
}

}  // namespace

// The body starts on the shared empty shape with placeholder inertia and outside the world.
// Marking the shape dirty lets RebuildDirtyBodies give it its real shape and mass.
void PhysicsSystem::Impl::CreateBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    b.pose = WorldPose(rb.gameObject(), Vec3(0, 0, 0));
    ReadParams(b);
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &emptyShape, btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    const btTransform t = ToBt(b.pose);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->setUserPointer(static_cast<Tagged*>(&b));
    // Unregister stores the last velocities here, so a body that is registered again carries on
    // with its motion.
    b.body->setLinearVelocity(engine::ToBt(rb.pendingVelocity_));
    b.body->setAngularVelocity(engine::ToBt(rb.pendingAngularVelocity_));
    b.shapeDirty = true;
}

// Pushes the copied settings into Bullet. It must run again whenever the children change or move,
// because inertia comes from the compound. It expects ReadParams to have filled the record.
void PhysicsSystem::Impl::ApplyMass(BodyRec& b) {
    btRigidBody& r = *b.body;
    if (b.kinematic) {
        r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 gives an infinite mass, so collisions cannot push a kinematic body.
        r.setMassProps(0, btVector3(0, 0, 0));
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        // With no children the compound has no extent to derive inertia from. A mass of 12 gives 2
        // on each axis.
        if (b.children.empty())
            inertia = btVector3(1, 1, 1) * (b.mass / 6);  // a 1 m cube
        else
            b.compound->calculateLocalInertia(b.mass, inertia);
        r.setMassProps(b.mass, inertia);
        // Bullet's ordinary activation calls do not leave DISABLE_DEACTIVATION, so a body that was
        // kinematic would never sleep again without the forced change.
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    r.updateInertiaTensor();
    // Adding a body to the world overwrites its gravity unless this flag is set, so the flag and
    // the zero vector go together.
    if (b.gravity) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(gravity);
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - damping)^dt, so this form gives exp(-drag * dt). Drag 0 gives
    // damping 0 and drag 1 about 0.632.
    r.setDamping(1 - std::exp(-b.drag), 1 - std::exp(-b.angularDrag));
}

void PhysicsSystem::Impl::AddBody(BodyRec& b) {
    dynamics->addRigidBody(b.body.get());
    b.inWorld = true;
}

void PhysicsSystem::Impl::RemoveBody(BodyRec& b) {
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Builds the new compound next to the old one, then switches over. The body leaves the world
// first, which drops cached contacts on the old shapes, and returns only if it was there before.
void PhysicsSystem::Impl::RebuildBody(BodyRec& b) {
    const bool was = b.inWorld;
    if (was) RemoveBody(b);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    const GameObject& bodyObject = b.rb->gameObject();
    for (ColliderRec* c : b.children) {
        // The pose is relative to the rigidbody's object and becomes the reference SyncBodies
        // compares against.
        c->pose = PoseIn(c->col->gameObject(), bodyObject, c->col->center);
        c->built = ReadShape(*c);
        auto s = c->col->MakeShape(c->pose.s, c->triangles);
        s->setUserPointer(c);
        compound->addChildShape(ToBt(c->pose), s.get());
        shapes.push_back(std::move(s));
    }
    // The body must point at the new shape before the next assignment destroys the old compound.
    b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                                 : compound.get());
    b.compound = std::move(compound);
    for (size_t i = 0; i < b.children.size(); ++i) {
        // Old child shapes stay alive in the graveyard until the caller clears it after the
        // switch.
        graveyard.push_back(std::move(b.children[i]->shape));
        b.children[i]->shape = std::move(shapes[i]);
    }
    ApplyMass(b);
    if (was) AddBody(b);
    b.shapeDirty = false;
}

void PhysicsSystem::Impl::RebuildDirtyBodies() {
    for (auto& b : bodies)
        if (b->body && b->shapeDirty) RebuildBody(*b);
    graveyard.clear();
}

// Takes the record apart from the outside in: actions, world, shape, colliders, then the record
// itself. The body is moved to the empty shape before its compound is freed. The erase destroys
// `b`, so nothing may use it afterwards.
void PhysicsSystem::Impl::DropBody(BodyRec& b) {
    for (auto* a : b.actions) dynamics->removeAction(a);
    b.actions.clear();
    if (b.inWorld) RemoveBody(b);
    if (b.body) b.body->setCollisionShape(&emptyShape);
    b.compound.reset();
    for (auto& c : colliders)
        if (c && c->body == &b) Forget(*c);
    b.children.clear();
    b.rb->rec_ = nullptr;
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
    bodies.erase(it);
    dirty = true;  // its colliders are judged again
}

// Brings game-side changes into Bullet before the step: settings, collider placement and shape,
// then the object's pose. Afterwards it records the velocities that collision events report.
void PhysicsSystem::Impl::SyncBodies() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        const Rigidbody& rb = *b.rb;
        const float mass = std::max(rb.mass, 1e-4f);
        // Bullet chooses the collision filter when a body is added, so a switch between kinematic
        // and dynamic needs a removal and a new add.
        if (rb.isKinematic != b.kinematic) {
            RemoveBody(b);
            ReadParams(b);
            ApplyMass(b);
            AddBody(b);
        } else if (mass != b.mass || rb.useGravity != b.gravity || std::max(rb.drag, 0.0f) != b.drag ||
                   std::max(rb.angularDrag, 0.0f) != b.angularDrag) {
            ReadParams(b);
            ApplyMass(b);
        }
        const GameObject& bodyObject = rb.gameObject();
        bool rebuild = false, moved = false;
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderRec& c = *b.children[i];
            const Pose np = PoseIn(c.col->gameObject(), bodyObject, c.col->center);
            // Scale is built into the shape and needs a rebuild; a change of position or rotation
            // just moves the child.
            if (np.s != c.pose.s || ShapeChanged(c)) {
                rebuild = true;
            } else if (!(np == c.pose)) {
                // The false puts off the bounds update, which is done once after the loop however
                // many children moved.
                b.compound->updateChildTransform(static_cast<int>(i), ToBt(np), false);
                c.pose = np;
                moved = true;
            }
        }
        if (rebuild) {
            RebuildBody(b);
            graveyard.clear();
        } else if (moved) {
            b.compound->recalculateLocalAabb();
            ApplyMass(b);
        }
        const Pose wp = WorldPose(bodyObject, Vec3(0, 0, 0));
        // WriteBack stores the pose it wrote, so a difference here comes from outside the
        // simulation.
        if (wp.p != b.pose.p || wp.q != b.pose.q) {
            // Moved by the game: the body follows (a kinematic one gets the velocity of the move).
            const btTransform t = ToBt(wp);
            b.body->setWorldTransform(t);
            // For a kinematic body the interpolation transform keeps the old pose, from which
            // Bullet derives the velocity of the move.
            if (!b.kinematic) {
                b.body->setInterpolationWorldTransform(t);
                b.body->activate(true);
            }
            dynamics->updateSingleAabb(b.body.get());
        }
        b.pose = wp;
        b.linearBefore = b.body->getLinearVelocity();
        b.angularBefore = b.body->getAngularVelocity();
    }
}

void PhysicsSystem::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        const btTransform& t = b.body->getWorldTransform();
        Transform& tr = b.rb->transform();
        tr.setPosition(FromBt(t.getOrigin()));
        tr.setRotation(FromBt(t.getRotation()));
        // Read back from the object rather than from Bullet, so rounding in the transform
        // hierarchy is not taken for a move by SyncBodies.
        b.pose = WorldPose(b.rb->gameObject(), Vec3(0, 0, 0));
    }
}

size_t PhysicsSystem::bodyCount() const {
    return impl_->bodies.size();
}

// Flushes pending changes first, so a rigidbody registered just before can already have its body.
// The pointer is borrowed and ends with the registration.
btRigidBody* PhysicsSystem::NativeBody(Rigidbody& rb) {
    impl_->Flush();
    auto* b = static_cast<BodyRec*>(rb.rec_);
    return b && b->inWorld ? b->body.get() : nullptr;
}

// Refuses a null action, an unregistered owner and an action already held by some body. The
// pointer is not owned: the action must live until RemoveAction or until its owner is
// unregistered.
bool PhysicsSystem::AddAction(Rigidbody& owner, btActionInterface* action) {
    auto* b = static_cast<BodyRec*>(owner.rec_);
    if (!b || !action || HasAction(action)) return false;
    b->actions.push_back(action);
    impl_->dynamics->addAction(action);
    return true;
}

void PhysicsSystem::RemoveAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto it = std::find(b->actions.begin(), b->actions.end(), action);
        if (it == b->actions.end()) continue;
        b->actions.erase(it);
        impl_->dynamics->removeAction(action);
        return;
    }
}

bool PhysicsSystem::HasAction(const btActionInterface* action) const {
    for (auto& b : impl_->bodies)
        if (std::find(b->actions.begin(), b->actions.end(), action) != b->actions.end()) return true;
    return false;
}

// Makes just the record; the Bullet body comes later through the dirty flag. Records are allocated
// singly, so `rec_` stays valid when the vector grows.
void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->id = impl_->nextId++;
    rb.rec_ = rec.get();
    rb.system_ = this;
    impl_->bodies.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    auto* b = static_cast<BodyRec*>(rb.rec_);
    if (!b) return;
    // The body dies with the record, so its velocities are saved first for CreateBody.
    if (b->body) {
        rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
        rb.pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    impl_->DropBody(*b);
    impl_->graveyard.clear();
}

}  // namespace engine
