// Ray casts against the solid colliders: boxes by an exact slab test, triangle meshes by Bullet.
#include <algorithm>

#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Finds the nearest solid collider along a segment in two passes. The broadphase first gathers
// objects whose bounds the ray may cross into the shared list rayCandidates, then CastRay tests
// each by its shape and keeps the closest. Raycast wraps this for callers outside: it applies
// pending structure changes, scales the direction to unit length and maps the Bullet object and
// child index back to a collider. CastRay does not flush, and since the list is shared, one cast
// must end before another begins.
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
    // The basis is a pure rotation, so its transpose is its inverse and lengths survive: t comes
    // out as a world distance.
    const btVector3 d = box.getBasis().transpose() * dir;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray is either outside
        // them for its whole length or not limited by them.
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (btFabs(o[i]) > half[i]) return false;
            continue;
        }
        // With half 1, o -5 and d 1, t1 is 4 and t2 is 6, entered through the negative face. With
        // o 5 and d -1 they come out as 6 and 4, so they swap and the sign turns positive.
        btScalar t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The ray is inside the box only once it has entered all three slabs, so the latest entry
        // gives the distance and the face.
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

}  // namespace

// A miss can still change best.distance, so go by the return value.
bool PhysicsSystem::Impl::CastRay(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                                  RayResult& best) {
    const btVector3 span = to - from;
    const btScalar length = span.length();
    // Written as a negation so that a NaN length is refused too.
    if (!(length > btScalar(1e-6))) return false;
    const btVector3 dir = span / length;
    RayCandidates cb;
    rayCandidates.clear();
    cb.out = &rayCandidates;
    for (int i = 0; i < 3; ++i) {
        // Bullet's tree walk reads these fields from the callback, so they must be set before
        // rayTest.
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = length;
    broadphase->rayTest(from, to, cb);
    // Hits must be strictly nearer than this, so one exactly at the end does not count.
    best.distance = length;
    bool hit = false;
    for (btCollisionObject* o : rayCandidates) {
        if (o == ignore || !o->hasContactResponse()) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& t = o->getWorldTransform();
        btScalar d;
        btVector3 n;
        // Reads d and n by reference: call it only after a test has set both.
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
                // The child index goes into the result because Resolve uses it to pick the
                // collider from the body's children.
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
                // The fraction runs along the segment: 0.25 of a length of 8 is a distance of 2.
                d = single.m_closestHitFraction * length;
                n = single.m_hitNormalWorld.normalized();
                take(-1);
            }
        }
    }
    return hit;
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                            const Rigidbody* ignore) {
    Impl& m = *impl_;
    // Comes before the lookup of the ignored body, which may only be created here. During a step
    // it does nothing.
    m.Flush();
    const float len = glm::length(direction);
    if (!(len > 1e-6f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    const btCollisionObject* skip = nullptr;
    if (ignore)
        if (auto* b = static_cast<BodyRec*>(ignore->rec_); b && b->body) skip = b->body.get();
    RayResult r;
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

}  // namespace engine
