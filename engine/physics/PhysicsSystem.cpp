#include "engine/physics/PhysicsSystem.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// A manifold or overlap point at or below this distance counts as touching.
constexpr btScalar kTouchDistance = 0;

// Composed from local values only, so an unmoved object gives the same bits every step.
Pose WorldPose(const GameObject& o, const Vec3& offset) {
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

Vec3 LossyScale(const GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const GameObject* g = &o; g; g = g->parent()) s *= g->transform().localScale;
    return s;
}

// The pose of `offset` in `o`'s space, seen from `body` (an ancestor or `o` itself). It does not
// change while the body moves, so compound children are rebuilt only when they really move.
Pose PoseIn(const GameObject& o, const GameObject& body, const Vec3& offset) {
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

btTransform ToBt(const Pose& p) {
    return btTransform(engine::ToBt(p.q), engine::ToBt(p.p));
}

ColliderRec* Resolve(const btCollisionObject* o, int childIndex) {
    auto* tag = static_cast<Tagged*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (!tag->isBody) return static_cast<ColliderRec*>(tag);
    auto* b = static_cast<BodyRec*>(tag);
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    return b->children.front();
}

ColliderRec* Resolve(const btCollisionObjectWrapper* w, int childIndex) {
    if (auto* rec = static_cast<ColliderRec*>(w->getCollisionShape()->getUserPointer())) return rec;
    return Resolve(w->getCollisionObject(), childIndex);
}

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

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct RayCandidates : btBroadphaseRayCallback {
    std::vector<btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Slab test in the box's frame: exact, where Bullet's iterative ray test drifts on large boxes.
bool RayBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& dir,
            btScalar length, btScalar& t, btVector3& normal) {
    const btVector3 o = box.invXform(from);
    const btVector3 d = box.getBasis().transpose() * dir;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (btFabs(o[i]) > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > length) return false;  // starting inside is no hit, as in Bullet
    t = enter;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = box.getBasis() * n;
    return true;
}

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

struct Event {
    EventType type;
    Ref<Collider> self, other;
    Ref<GameObject> targets[2];
    Vec3 point{0, 0, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace

// ------------------------------------------------------------------------------------------ Impl

struct PhysicsSystem::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btVector3 gravity{0, btScalar(-9.81), 0};
    btEmptyShape emptyShape;  // bodies without solid colliders

    std::vector<std::unique_ptr<BodyRec>> bodies;              // registration order
    std::vector<std::unique_ptr<ColliderRec>> colliders;       // registration order
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // child shapes a compound may still use
    uint64_t nextId = 1;
    uint64_t steps = 0;
    bool dirty = false;
    bool scanned = false;
    bool stepping = false;  // wheel rays query during the step; nothing may change then

    std::vector<Pair> triggerPairs, nextTriggerPairs;  // sorted
    std::vector<Pair> contactPairs, nextContactPairs;  // sorted
    std::vector<Contact> contacts;
    std::vector<Event> events, delivering;
    std::vector<ColliderRec*> found;
    std::vector<btCollisionObject*> candidates;

    Impl() { CreateWorld(); }

    ~Impl() {
        RemoveAllFromWorld();
        for (auto& b : bodies) b->rb->rec_ = nullptr;
        for (auto& c : colliders) SetRec(*c->col, nullptr, nullptr);
        bodies.clear();
        colliders.clear();
        dynamics.reset();
    }

    void CreateWorld() {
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

    void RemoveAllFromWorld() {
        for (auto& b : bodies) {
            for (auto* a : b->actions) dynamics->removeAction(a);
            if (b->inWorld) RemoveBody(*b);
        }
        for (auto& c : colliders)
            if (c->inWorld) {
                dynamics->removeCollisionObject(c->object.get());
                c->inWorld = false;
            }
    }

    // A fresh Bullet world for the next scene; persistent objects move into it in their order.
    void ResetWorld() {
        RemoveAllFromWorld();
        CreateWorld();
        for (auto& c : colliders)
            if (c->kind == Kind::Static && c->object) AddStatic(*c);
        for (auto& b : bodies) {
            if (b->body) AddBody(*b);
            for (auto* a : b->actions) dynamics->addAction(a);
        }
    }

    static ColliderRec* RecOf(Collider& c) {
        if (auto* b = dynamic_cast<BoxCollider*>(&c)) return static_cast<ColliderRec*>(b->rec_);
        if (auto* m = dynamic_cast<MeshCollider*>(&c)) return static_cast<ColliderRec*>(m->rec_);
        return nullptr;
    }

    static void SetRec(Collider& c, ColliderRec* rec, PhysicsSystem* sys) {
        if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
            b->rec_ = rec;
            b->system_ = sys;
        } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
            m->rec_ = rec;
            m->system_ = sys;
        }
    }

    // ---------------------------------------------------------------- bodies

    void CreateBody(BodyRec& b) {
        Rigidbody& rb = *b.rb;
        b.pose = WorldPose(rb.gameObject(), Vec3(0, 0, 0));
        ReadParams(b);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, &emptyShape, btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        const btTransform t = ToBt(b.pose);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        b.body->setUserPointer(static_cast<Tagged*>(&b));
        b.body->setLinearVelocity(engine::ToBt(rb.pendingVelocity_));
        b.body->setAngularVelocity(engine::ToBt(rb.pendingAngularVelocity_));
        b.shapeDirty = true;
    }

    static void ReadParams(BodyRec& b) {
        const Rigidbody& rb = *b.rb;
        b.kinematic = rb.isKinematic;
        b.gravity = rb.useGravity;
        b.mass = std::max(rb.mass, 1e-4f);
        b.drag = std::max(rb.drag, 0.0f);
        b.angularDrag = std::max(rb.angularDrag, 0.0f);
    }

    void ApplyMass(BodyRec& b) {
        btRigidBody& r = *b.body;
        if (b.kinematic) {
            r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.setMassProps(0, btVector3(0, 0, 0));
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            r.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (b.children.empty())
                inertia = btVector3(1, 1, 1) * (b.mass / 6);  // a 1 m cube
            else
                b.compound->calculateLocalInertia(b.mass, inertia);
            r.setMassProps(b.mass, inertia);
            if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
            r.activate(true);
        }
        r.updateInertiaTensor();
        if (b.gravity) {
            r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(gravity);
        } else {
            r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(btVector3(0, 0, 0));
        }
        r.setDamping(1 - std::exp(-b.drag), 1 - std::exp(-b.angularDrag));
    }

    void AddBody(BodyRec& b) {
        dynamics->addRigidBody(b.body.get());
        b.inWorld = true;
    }

    void RemoveBody(BodyRec& b) {
        dynamics->removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void RebuildBody(BodyRec& b) {
        const bool was = b.inWorld;
        if (was) RemoveBody(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        const GameObject& bodyObject = b.rb->gameObject();
        for (ColliderRec* c : b.children) {
            c->pose = PoseIn(c->col->gameObject(), bodyObject, c->col->center);
            c->size = c->box->size;
            auto s = MakeShape(*c, c->pose.s);
            s->setUserPointer(c);
            compound->addChildShape(ToBt(c->pose), s.get());
            shapes.push_back(std::move(s));
        }
        b.body->setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                                     : compound.get());
        b.compound = std::move(compound);
        for (size_t i = 0; i < b.children.size(); ++i) {
            graveyard.push_back(std::move(b.children[i]->shape));
            b.children[i]->shape = std::move(shapes[i]);
        }
        ApplyMass(b);
        if (was) AddBody(b);
        b.shapeDirty = false;
    }

    void DropBody(BodyRec& b) {
        for (auto* a : b.actions) dynamics->removeAction(a);
        b.actions.clear();
        if (b.inWorld) RemoveBody(b);
        if (b.body) b.body->setCollisionShape(&emptyShape);
        b.compound.reset();
        for (auto& c : colliders)
            if (c->body == &b) Forget(*c);
        b.children.clear();
        b.rb->rec_ = nullptr;
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == &b; });
        bodies.erase(it);
        dirty = true;  // its colliders are judged again
    }

    // ---------------------------------------------------------------- colliders

    std::unique_ptr<btCollisionShape> MakeShape(ColliderRec& c, const Vec3& scale) {
        if (c.box) {
            Vec3 half = glm::abs(c.box->size * scale) * 0.5f;
            half = glm::max(half, Vec3(0.005f));
            auto box = std::make_unique<btBoxShape>(engine::ToBt(half));
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        if (c.mesh) {
            const auto& v = c.mesh->vertices();
            const auto& idx = c.mesh->indices();
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            int count = 0;
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                tm->addTriangle(engine::ToBt(v[idx[i]] * scale), engine::ToBt(v[idx[i + 1]] * scale),
                                engine::ToBt(v[idx[i + 2]] * scale), false);
                ++count;
            }
            if (count == 0) return nullptr;
            auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true, true);
            c.triangles = std::move(tm);
            return shape;
        }
        return nullptr;
    }

    // Kind and body the collider should have now.
    std::pair<Kind, BodyRec*> Decide(const ColliderRec& c) const {
        const GameObject& o = c.col->gameObject();
        const bool trigger = c.col->isTrigger;
        if (Rigidbody* rb = o.GetComponentInParent<Rigidbody>()) {
            auto* b = static_cast<BodyRec*>(rb->rec_);
            if (!b || c.mesh) return {Kind::None, nullptr};
            return {trigger ? Kind::Trigger : Kind::Child, b};
        }
        if (c.mesh && trigger) return {Kind::None, nullptr};
        return {trigger ? Kind::Trigger : Kind::Static, nullptr};
    }

    void Attach(ColliderRec& c, Kind kind, BodyRec* body) {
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
                auto pos = std::lower_bound(
                    body->children.begin(), body->children.end(), &c,
                    [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
                body->children.insert(pos, &c);
                body->shapeDirty = true;
                break;
            }
            case Kind::None:
                break;
        }
    }

    void BuildStandalone(ColliderRec& c, bool solid) {
        c.pose = WorldPose(c.col->gameObject(), c.col->center);
        c.size = c.box ? c.box->size : Vec3(0, 0, 0);
        c.meshRevision = c.mesh ? c.mesh->revision() : 0;
        c.shape = MakeShape(c, c.pose.s);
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

    void AddStatic(ColliderRec& c) {
        dynamics->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        c.inWorld = true;
    }

    // Leaves the simulation without events; a compound that used its shape is rebuilt by the caller.
    void Forget(ColliderRec& c) {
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

    void DropPairs(uint64_t id) {
        auto has = [id](const Pair& p) { return p.a == id || p.b == id; };
        triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), has), triggerPairs.end());
        contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(), has), contactPairs.end());
    }

    void RebuildDirtyBodies() {
        for (auto& b : bodies)
            if (b->body && b->shapeDirty) RebuildBody(*b);
        graveyard.clear();
    }

    // ---------------------------------------------------------------- queries

    struct RayResult {
        const btCollisionObject* object = nullptr;
        int childIndex = -1;
        btScalar distance = 0;
        btVector3 normal{0, 1, 0};
    };

    std::vector<btCollisionObject*> rayCandidates;

    bool CastRay(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                 RayResult& best) {
        const btVector3 span = to - from;
        const btScalar length = span.length();
        if (!(length > btScalar(1e-6))) return false;
        const btVector3 dir = span / length;
        RayCandidates cb;
        rayCandidates.clear();
        cb.out = &rayCandidates;
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        cb.m_lambda_max = length;
        broadphase->rayTest(from, to, cb);
        best.distance = length;
        bool hit = false;
        for (btCollisionObject* o : rayCandidates) {
            if (o == ignore || !o->hasContactResponse()) continue;
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& t = o->getWorldTransform();
            btScalar d;
            btVector3 n;
            auto take = [&](int child) {
                if (d >= best.distance) return;
                best = {o, child, d, n};
                hit = true;
            };
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                if (RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, dir,
                           length, d, n))
                    take(-1);
            } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    const btCollisionShape* child = compound->getChildShape(i);
                    if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) continue;
                    if (RayBox(t * compound->getChildTransform(i),
                               static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin(), from, dir,
                               length, d, n))
                        take(i);
                }
            } else if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
                // Triangle meshes: Bullet's triangle ray test is exact.
                btCollisionWorld::ClosestRayResultCallback single(from, to);
                btTransform a, b;
                a.setIdentity();
                b.setIdentity();
                a.setOrigin(from);
                b.setOrigin(to);
                btCollisionWorld::rayTestSingle(a, b, o, shape, t, single);
                if (single.hasHit()) {
                    d = single.m_closestHitFraction * length;
                    n = single.m_hitNormalWorld.normalized();
                    take(-1);
                }
            }
        }
        return hit;
    }

    // ---------------------------------------------------------------- per step

    void PollStructure() {
        for (auto& c : colliders)
            if (c->col->isTrigger != c->trigger || c->col->gameObject().parent() != c->parentSeen)
                dirty = true;
    }

    void Flush() {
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
            if (c->mesh && kind == Kind::None && !c->warned &&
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

    void SyncBodies() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inWorld) continue;
            const Rigidbody& rb = *b.rb;
            const float mass = std::max(rb.mass, 1e-4f);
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
                if (np.s != c.pose.s || c.box->size != c.size) {
                    rebuild = true;
                } else if (!(np == c.pose)) {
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
            if (wp.p != b.pose.p || wp.q != b.pose.q) {
                // Moved by the game: the body follows (a kinematic one gets the velocity of the move).
                const btTransform t = ToBt(wp);
                b.body->setWorldTransform(t);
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

    // Static and trigger colliders follow their objects; `statics` picks which kind.
    void SyncStandalone(bool statics) {
        const Kind want = statics ? Kind::Static : Kind::Trigger;
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            if (c.kind != want) continue;
            const Pose np = WorldPose(c.col->gameObject(), c.col->center);
            const bool reshape = !c.object || np.s != c.pose.s || (c.box && c.box->size != c.size) ||
                                 (c.mesh && c.mesh->revision() != c.meshRevision);
            if (reshape) {
                if (!c.object && c.mesh && c.mesh->revision() == c.meshRevision) continue;  // still empty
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

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inWorld || b.kinematic) continue;
            const btTransform& t = b.body->getWorldTransform();
            Transform& tr = b.rb->transform();
            tr.setPosition(FromBt(t.getOrigin()));
            tr.setRotation(FromBt(t.getRotation()));
            b.pose = WorldPose(b.rb->gameObject(), Vec3(0, 0, 0));
        }
    }

    void CollectOverlaps(ColliderRec& t, btCollisionObject* other) {
        found.clear();
        OverlapCollector cb;
        cb.found = &found;
        dynamics->contactPairTest(t.object.get(), other, cb);
        for (ColliderRec* r : found) {
            if (r == &t || r->kind == Kind::Trigger || r->kind == Kind::None) continue;
            if (t.body && r->body == t.body) continue;
            nextTriggerPairs.push_back({t.id, r->id, &t, r});
        }
    }

    void FindOverlaps() {
        nextTriggerPairs.clear();
        for (auto& tp : colliders) {
            ColliderRec& t = *tp;
            if (t.kind != Kind::Trigger || !t.object) continue;
            if (!t.body) {
                // A still trigger only meets rigidbodies, which are few.
                for (auto& b : bodies) {
                    if (!b->inWorld || b->children.empty()) continue;
                    const btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
                    if (!proxy ||
                        !TestAabbAgainstAabb2(t.aabbMin, t.aabbMax, proxy->m_aabbMin, proxy->m_aabbMax))
                        continue;
                    CollectOverlaps(t, b->body.get());
                }
            } else {
                candidates.clear();
                AabbCollector cb;
                cb.out = &candidates;
                dynamics->getBroadphase()->aabbTest(t.aabbMin, t.aabbMax, cb);
                for (btCollisionObject* o : candidates) {
                    auto* tag = static_cast<Tagged*>(o->getUserPointer());
                    if (!tag || tag == t.body) continue;
                    CollectOverlaps(t, o);
                }
            }
        }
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
        triggerPairs.swap(nextTriggerPairs);
    }

    // Velocities from before the step: the solver has already stopped what just hit.
    static btVector3 VelocityAt(const ColliderRec& c, const btVector3& point) {
        if (!c.body || !c.body->body) return btVector3(0, 0, 0);
        const BodyRec& b = *c.body;
        return b.linearBefore + b.angularBefore.cross(point - b.body->getCenterOfMassPosition());
    }

    void FindContacts() {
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
                if (a->id > b->id) std::swap(a, b);
                contacts.push_back({{a->id, b->id, a, b},
                                    pt.getDistance(),
                                    (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5)});
            }
        }
        std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
            if (!(x.pair == y.pair)) return x.pair < y.pair;
            return x.distance < y.distance;
        });
        nextContactPairs.clear();
        for (size_t i = 0; i < contacts.size(); ++i) {
            if (i > 0 && contacts[i].pair == contacts[i - 1].pair) continue;  // the deepest point leads
            const Contact& c = contacts[i];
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

    // Both sides hear of it: each collider's object and the object of its rigidbody.
    void AddPairEvents(EventType type, ColliderRec& a, ColliderRec& b, const Vec3& point, const Vec3& relBA) {
        AddEvent(type, a, b, point, relBA);
        AddEvent(type, b, a, point, -relBA);
    }

    void AddEvent(EventType type, ColliderRec& self, ColliderRec& other, const Vec3& point,
                  const Vec3& relOther) {
        Event e;
        e.type = type;
        e.self = Ref<Collider>(self.col);
        e.other = Ref<Collider>(other.col);
        GameObject* own = &self.col->gameObject();
        e.targets[0] = Ref<GameObject>(own);
        if (self.body) {
            GameObject* bodyObject = &self.body->rb->gameObject();
            if (bodyObject != own) e.targets[1] = Ref<GameObject>(bodyObject);
        }
        e.point = point;
        e.relativeVelocity = relOther;
        events.push_back(std::move(e));
    }

    void Dispatch(World& world) {
        delivering.clear();
        delivering.swap(events);
        for (Event& e : delivering) {
            Collider* self = e.self.get();
            Collider* other = e.other.get();
            // A callback before this one may have switched either side off.
            if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) continue;
            for (auto& target : e.targets) {
                GameObject* g = target.get();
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
                if (!e.other.get()) break;
            }
        }
        delivering.clear();
    }
};

// ------------------------------------------------------------------------------------------ system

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
            else if (auto* c = dynamic_cast<Collider*>(&b))
                Register(*c);
        });
    }
    m.PollStructure();
    m.Flush();
    m.SyncBodies();
    m.SyncStandalone(true);
    m.stepping = true;
    if (dt > 0) m.dynamics->stepSimulation(dt, 1, dt);
    m.stepping = false;
    ++m.steps;
    m.WriteBack();
    m.SyncStandalone(false);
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
        if (i < m.colliders.size() && m.colliders[i]->col->gameObject().scene() == &scene)
            Unregister(*m.colliders[i]->col);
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

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                            const Rigidbody* ignore) {
    Impl& m = *impl_;
    m.Flush();
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    const btCollisionObject* skip = nullptr;
    if (ignore)
        if (auto* b = static_cast<BodyRec*>(ignore->rec_); b && b->body) skip = b->body.get();
    Impl::RayResult r;
    if (!m.CastRay(ToBt(origin), ToBt(origin + dir * maxDistance), skip, r)) return false;
    if (hit) {
        ColliderRec* rec = Resolve(r.object, r.childIndex);
        hit->collider = rec ? rec->col : nullptr;
        hit->distance = r.distance;
        hit->point = origin + dir * r.distance;
        hit->normal = FromBt(r.normal);
    }
    return true;
}

size_t PhysicsSystem::bodyCount() const {
    return impl_->bodies.size();
}

size_t PhysicsSystem::staticColliderCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c->kind == Kind::Static; }));
}

size_t PhysicsSystem::triggerCount() const {
    return static_cast<size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                             [](auto& c) { return c->kind == Kind::Trigger; }));
}

uint64_t PhysicsSystem::stepCount() const {
    return impl_->steps;
}

btDiscreteDynamicsWorld* PhysicsSystem::nativeWorld() {
    return impl_->dynamics.get();
}

btRigidBody* PhysicsSystem::NativeBody(Rigidbody& rb) {
    impl_->Flush();
    auto* b = static_cast<BodyRec*>(rb.rec_);
    return b && b->inWorld ? b->body.get() : nullptr;
}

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
    if (b->body) {
        rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
        rb.pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    impl_->DropBody(*b);
    impl_->graveyard.clear();
}

void PhysicsSystem::Register(Collider& collider) {
    if (Impl::RecOf(collider)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->col = &collider;
    rec->box = dynamic_cast<BoxCollider*>(&collider);
    rec->mesh = dynamic_cast<MeshCollider*>(&collider);
    if (!rec->box && !rec->mesh) return;
    rec->id = impl_->nextId++;
    Impl::SetRec(collider, rec.get(), this);
    impl_->colliders.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsSystem::Unregister(Collider& collider) {
    ColliderRec* c = Impl::RecOf(collider);
    if (!c) return;
    Impl& m = *impl_;
    m.Forget(*c);
    m.RebuildDirtyBodies();
    Impl::SetRec(collider, nullptr, nullptr);
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [&](auto& p) { return p.get() == c; });
    m.colliders.erase(it);
}

}  // namespace engine
