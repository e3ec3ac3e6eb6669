#include "engine/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// A rotation whose forward (+Z) looks along `dir`, keeping +Y up.
Quat LookRotation(const Vec3& dir) {
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(kUp, f);
    if (glm::length(r) < 1e-5f) r = kRight;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), Vec3(t.localPosition)) * glm::mat4_cast(Quat(t.localRotation)) *
           glm::scale(glm::mat4(1.0f), Vec3(t.localScale));
}

// Every mesh shape fits the unit cube around its origin (a plane is its middle slice); a strip
// is drawn through its points, a model through its vertices.
FrameBox ShapeBox(const Mesh& mesh, const glm::mat4& m) {
    FrameBox b;
    if (mesh.shape == Mesh::Shape::Geometry) {
        if (!mesh.geometry || mesh.geometry->vertices.empty()) return b;
        Vec3 lo = mesh.geometry->vertices.front().position, hi = lo;
        for (const auto& v : mesh.geometry->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (float cx : {lo.x, hi.x})
            for (float cy : {lo.y, hi.y})
                for (float cz : {lo.z, hi.z}) b.Add(Vec3(m * glm::vec4(cx, cy, cz, 1)));
        return b;
    }
    if (mesh.shape == Mesh::Shape::Strip) {
        const float half = mesh.width / 2;
        for (const Vec3& p : mesh.points)
            for (float side : {-half, half}) b.Add(Vec3(m * glm::vec4(p + Vec3(side, 0, 0), 1)));
        return b;
    }
    const float h = 0.5f, y = mesh.shape == Mesh::Shape::Plane ? 0.0f : h;
    for (float cx : {-h, h})
        for (float cy : {-y, y})
            for (float cz : {-h, h}) b.Add(Vec3(m * glm::vec4(cx, cy, cz, 1)));
    return b;
}

// What the object's enabled renderers draw; read from its components as they are, since this
// runs for every part of the target every frame.
void AddDrawn(const GameObject& o, const glm::mat4& m, FrameBox& box) {
    for (const auto& c : o.components())
        if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->enabled())
            box.Add(ShapeBox(r->mesh, m));
}

void Walk(const GameObject& o, const glm::mat4& m, FrameBox& box) {
    AddDrawn(o, m, box);
    for (const auto& child : o.children())
        if (child->activeSelf()) Walk(*child, m * LocalMatrix(child->transform()), box);
}

// One box for what the root draws itself and one for each active child with all below it (a
// truck's body, cabin, wheels and load), in the root's axes.
void Parts(const GameObject& root, std::vector<FrameBox>& out) {
    out.clear();
    FrameBox own;
    AddDrawn(root, glm::mat4(1.0f), own);
    if (!own.empty) out.push_back(own);
    for (const auto& child : root.children()) {
        if (!child->activeSelf()) continue;
        FrameBox b;
        Walk(*child, LocalMatrix(child->transform()), b);
        if (!b.empty) out.push_back(b);
    }
}

FrameBox Union(const std::vector<FrameBox>& boxes) {
    FrameBox all;
    for (const FrameBox& b : boxes) all.Add(b);
    return all;
}

constexpr int kRemeasureFrames = 10;

}  // namespace

void FrameBox::Add(const Vec3& p) {
    min = empty ? p : glm::min(min, p);
    max = empty ? p : glm::max(max, p);
    empty = false;
}

void FrameBox::Add(const FrameBox& b) {
    if (b.empty) return;
    Add(b.min);
    Add(b.max);
}

FrameBox DrawnBox(const GameObject& root) {
    FrameBox box;
    Walk(root, glm::mat4(1.0f), box);
    return box;
}

void ChaseCamera::LateUpdate() {
    TruckController* t = target.get();
    if (!t) {
        following_ = nullptr;
        box_ = {};
        return;
    }
    const bool joining = following_.get() != t || followingView_ != view;
    // a load changes seldom (put on at the start, hidden at the finish): walking the truck's
    // objects a few times a second is soon enough and keeps the frame cheap
    if (following_.get() != t || --remeasureIn_ <= 0) {
        Parts(*t->owner(), parts_);
        box_ = Union(parts_);
        remeasureIn_ = kRemeasureFrames;
    }
    if (view == View::Cab)
        Cab(*t);
    else
        Chase(*t, joining);
    following_ = Ref<TruckController>(t);
    followingView_ = view;
}

void ChaseCamera::Chase(TruckController& t, bool joining) {
    const Transform& tt = t.transform();
    const Vec3 tp = tt.position();
    Vec3 ahead = tt.forward();
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;

    Vec3 desired, look;
    if (box_.empty) {
        desired = tp - ahead * distance + kUp * height;
        look = tp + kUp * lookAtHeight;
    } else {
        // in the target's own axes, its origin on the ground: the camera at (0, h, z) sees the
        // road at (0, 0, roadAhead) over a part when the line between them is above the front top
        // edge of the part's box, the line falling as it goes forward
        const float z = box_.min.z - (view == View::FarChase ? farChaseGap : chaseGap);
        float h = box_.max.y + sightClearance;
        for (const FrameBox& b : parts_)
            h = std::max(h,
                         (b.max.y + sightClearance) * (roadAhead - z) / std::max(roadAhead - b.max.z, 1.0f));
        desired = tp + ahead * z + kUp * h;
        // down between the road ahead and the bottom of the back of the box, but never so far
        // down that the road ahead leaves the top of the picture
        const float toRoad = std::atan2(h, roadAhead - z);
        const float toBack = std::atan2(h - box_.min.y, box_.min.z - z);
        float fov = 60;
        if (const Camera* cam = owner()->GetComponent<Camera>()) fov = cam->fieldOfView;
        const float limit = toRoad + glm::radians(std::max(fov / 2 - lookMargin, 0.0f));
        const float pitch = std::min((toRoad + toBack) / 2, limit);
        // a point on that line of sight, so a camera that lags behind still looks the same way
        look = desired + (ahead * std::cos(pitch) - kUp * std::sin(pitch)) * (roadAhead - z) / 2.0f;
    }

    // the place behind the target is eased, not the target's travel: a truck at speed is not
    // followed from further back than at rest, where the load would hide the road
    Transform& me = transform();
    const float dt = Time::deltaTime();
    offset_ = joining ? desired - tp : glm::mix(offset_, desired - tp, 1 - std::exp(-followSharpness * dt));
    Vec3 pos = tp + offset_;
    pos.y = std::max(pos.y, tp.y + minHeightAboveTarget);
    if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) {
        RaycastHit hit;
        const Vec3 from(pos.x, std::max(pos.y, tp.y) + 10, pos.z);
        if (physics->Raycast(from, -kUp, 100, &hit, t.body()))
            pos.y = std::max(pos.y, hit.point.y + groundClearance);
    }
    me.setPosition(pos);

    const Vec3 dir = look - pos;
    if (glm::length(dir) > 1e-4f) {
        const Quat want = LookRotation(dir);
        me.setRotation(joining ? want
                               : glm::slerp(me.rotation(), want, 1 - std::exp(-rotationSharpness * dt)));
    }
}

void ChaseCamera::Cab(TruckController& t) {
    // just in front of the windscreen: the top of what reaches the front, a little below it
    Vec3 eye{0, 2.5f, t.frontAxleZ + t.wheelRadius + 0.5f};
    if (!box_.empty) {
        float frontTop = box_.min.y;
        for (const FrameBox& b : parts_)
            if (b.max.z >= box_.max.z - 0.5f) frontTop = std::max(frontTop, b.max.y);
        eye = {(box_.min.x + box_.max.x) / 2, std::max(frontTop - 0.8f, box_.min.y + 1), box_.max.z + 0.25f};
    }
    Transform& me = transform();
    const Transform& tt = t.transform();
    me.setPosition(tt.TransformPoint(eye));
    me.setRotation(tt.rotation() * QuatFromEuler({cabPitch, 0, 0}));
}

}  // namespace engine
