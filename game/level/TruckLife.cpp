/*
 * Turns a truck's speed, steering and pedals into wheel turns, lamp colours and puffs, once a
 * frame in LateUpdate. Lamps and the ageing of puffs come first, as they need no controller; the
 * rest stops early when Start found none. Emit and MovePuffs share blobs_, where a slot is filled,
 * aged, hidden and later filled again. smokeDue_ and dustDue_ carry fractions of a puff between
 * frames, so the rates do not hang on the frame rate. placed_ says whether lastPosition_ can be
 * used to work out a velocity.
 */
#include "game/level/TruckLife.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Lighting.h"
#include "engine/core/Physics.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/vehicle/TruckController.h"
#include "game/common/LowPoly.h"
#include "game/level/LevelRoad.h"

namespace game {

using engine::Vec3;
using engine::Vec4;

namespace {

// Built at the first call and shared by the puffs; their differences lie in material colour and
// scale.
const std::shared_ptr<const engine::MeshGeometry>& BlobGeometry() {
    static const std::shared_ptr<const engine::MeshGeometry> blob = [] {
        auto g = std::make_shared<engine::MeshGeometry>();
        lowpoly::Blob(*g, {0, 0, 0}, 0.5f, lowpoly::kTinted);
        return g;
    }();
    return blob;
}

// life is in seconds, from and to are scales, and gravity pulls down, so the negative values of
// smoke and dust make them rise.
struct PuffLook {
    Vec4 colour;
    float life, from, to, gravity;
};

PuffLook LookOf(TruckLife::Puff kind) {
    switch (kind) {
        case TruckLife::Puff::Smoke:
            return {{0.3f, 0.3f, 0.32f, 0.5f}, 1.0f, 0.2f, 0.8f, -0.6f};
        case TruckLife::Puff::Dust:
            return {{0.66f, 0.56f, 0.4f, 0.55f}, 1.4f, 0.45f, 1.9f, -0.2f};
        case TruckLife::Puff::Splash:
            return {{0.84f, 0.93f, 1.0f, 0.75f}, 1.0f, 0.35f, 0.9f, 9.8f};
    }
    // For a value outside the enum: life is then 0, and MovePuffs retires the puff before it
    // divides by life.
    return {};
}

}  // namespace

void TruckLife::Start() {
    controller_ = gameObject().GetComponent<engine::TruckController>();
}

int TruckLife::puffsShowing(Puff kind) const {
    return int(
        std::count_if(blobs_.begin(), blobs_.end(), [&](const Blob& b) { return b.live && b.kind == kind; }));
}

void TruckLife::Emit(Puff kind, const Vec3& at, const Vec3& velocity) {
    if (!pool_) {
        // in the world, not on the truck: a puff stays where it was let go
        pool_ = world().CreateObject(gameObject().name() + " puffs");
        blobs_.clear();
        next_ = 0;
    }
    // a lower quality keeps fewer puffs in the air
    const float share = engine::GraphicsQuality::Of(world()).profile().particleHint;
    // The cap limits new slots: a share of 0.5 stops at 24 of 48, while slots already made stay in
    // use. At least one is allowed, so the modulo below never divides by zero.
    if (blobs_.size() < size_t(std::max(1.0f, float(kPoolSize) * share))) {
        Blob b;
        engine::GameObject* o =
            world().CreateObject("Puff " + std::to_string(blobs_.size() + 1), pool_.get());
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh.shape = engine::Mesh::Shape::Geometry;
        r->mesh.geometry = BlobGeometry();
        b.object = o;
        b.renderer = r;
        blobs_.push_back(b);
        next_ = blobs_.size() - 1;
    } else {
        // the oldest goes first
        next_ = (next_ + 1) % blobs_.size();
    }
    Blob& b = blobs_[next_];
    const PuffLook look = LookOf(kind);
    b.kind = kind;
    b.velocity = velocity;
    b.colour = look.colour;
    b.age = 0;
    b.life = look.life * random_.Range(0.8f, 1.2f);
    b.from = look.from * random_.Range(0.8f, 1.2f);
    b.to = look.to * random_.Range(0.8f, 1.2f);
    b.gravity = look.gravity;
    b.live = true;
    // The world position is stored as a local one, which holds while the pool object keeps an
    // identity transform.
    if (engine::GameObject* o = b.object.get()) {
        o->transform().localPosition = at;
        o->transform().localScale = Vec3(b.from);
        o->transform().setLocalEulerAngles({random_.Range(0.0f, 360.0f), random_.Range(0.0f, 360.0f), 0});
        o->SetActive(true);
    }
    if (engine::MeshRenderer* r = b.renderer.get()) r->material().color = b.colour;
}

void TruckLife::MovePuffs(float dt) {
    for (Blob& b : blobs_) {
        if (!b.live) continue;
        engine::GameObject* o = b.object.get();
        b.age += dt;
        if (!o || b.age >= b.life) {
            b.live = false;
            if (o) o->SetActive(false);
            continue;
        }
        const float t = b.age / b.life;
        b.velocity.y -= b.gravity * dt;
        // Drag: a 0.02 s step keeps 97.6% of the velocity. The clamp makes a very long step stop
        // the puff instead of throwing it backwards.
        b.velocity *= 1 - std::min(1.0f, 1.2f * dt);
        o->transform().localPosition = o->transform().localPosition + b.velocity * dt;
        // The root makes growth fast at first: smoke going from 0.2 to 0.8 is already at 0.5 after
        // a quarter of its life.
        o->transform().localScale = Vec3(b.from + (b.to - b.from) * std::sqrt(t));
        if (engine::MeshRenderer* r = b.renderer.get()) {
            Vec4 c = b.colour;
            c.a *= 1 - t;
            r->material().color = c;
        }
    }
}

// Needs a live controller_, which LateUpdate checks first. One tested wheel beyond the edge is
// enough: on an 8 m road that means over 4.2 m from the centre line.
bool TruckLife::OffTheRoad() {
    if (!road_) road_ = world().FindObjectOfType<LevelRoad>();
    LevelRoad* road = road_.get();
    if (!road || road->road.points().size() < 2) return false;
    engine::TruckController* t = controller_.get();
    for (int i = 2; i < std::min(6, t->wheelCount()); ++i)
        if (road->road.DistanceTo(t->wheelPosition(i)) > road->roadWidth / 2 + 0.2f) return true;
    return false;
}

void TruckLife::Splash() {
    const engine::Transform& tr = transform();
    // With a share of 0.25 the pool holds 12 puffs, so a burst of 22 reuses its own first drops.
    for (int i = 0; i < 22; ++i) {
        const float side = random_.Value() < 0.5f ? -1.0f : 1.0f;
        const Vec3 at =
            tr.TransformPoint({side * random_.Range(0.6f, 1.6f), 0.4f, random_.Range(-3.0f, 3.0f)});
        const Vec3 out = tr.right() * side * random_.Range(1.5f, 4.0f);
        Emit(Puff::Splash, at, out + Vec3(0, random_.Range(3.0f, 6.0f), 0));
    }
}

void TruckLife::OnTriggerEnter(engine::Collider& zone) {
    if (zone.gameObject().tag == "water") Splash();
}

void TruckLife::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // a walk over every behaviour: done again only now and then while the scene has no sky
    if (!environment_ && environmentLookups_++ % 60 == 0) environment_ = engine::Environment::Active(world());
    const engine::Environment* env = environment_.get();
    const bool lamps = env && env->lampsOn;
    for (const auto& ref : headlights)
        if (engine::Light* l = ref.get(); l && l->enabled() != lamps) l->setEnabled(lamps);

    // Before the controller check, so splashes of a truck without one still fade, and before the
    // emission below, so new puffs start at age 0.
    MovePuffs(dt);
    engine::TruckController* t = controller_.get();
    if (!t) return;
    const engine::DriveControls& in = t->controls;

    // the wheels roll as far as the truck went, the front pair turned to the wheel angle
    rolled_ = std::fmod(rolled_ + glm::degrees(t->forwardSpeed() * dt / wheelRadius), 360.0f);
    const float steer = t->steerAngle();
    // Roll goes on the tyre and steering on the upright, which keeps the two turns apart. At 10
    // m/s, a 0.02 s frame and a 0.5 m radius add 0.4 rad, about 23 degrees.
    for (size_t i = 0; i < tyres.size(); ++i)
        if (engine::GameObject* tyre = tyres[i].get()) tyre->transform().setLocalEulerAngles({rolled_, 0, 0});
    for (size_t i = 0; i < std::min<size_t>(2, wheels.size()); ++i)
        if (engine::GameObject* w = wheels[i].get()) w->transform().setLocalEulerAngles({0, steer, 0});

    const bool brake = in.brake > 0.05f || in.handbrake > 0.05f;
    // placed_ is still false on the first pass after enabling, which forces the colour to be set
    // once even if braking_ has not changed.
    if (brake != braking_ || !placed_) {
        braking_ = brake;
        if (engine::MeshRenderer* r = tailLights.get())
            r->material().color = brake ? brakeColour : tailColour;
    }

    const Vec3 here = transform().position();
    // Zero on the first pass, so a truck moved while disabled does not fling its smoke.
    const Vec3 moved = placed_ && dt > 0 ? (here - lastPosition_) / dt : Vec3(0);
    lastPosition_ = here;
    placed_ = true;
    if (dt <= 0) return;

    // smoke: a breath at idle, a stream at full throttle
    const float throttle = t->controlSwitch ? std::fabs(in.throttle) : 0.0f;
    // From 1.5 rounds a second at idle to 11.5 at full throttle, one puff per exhaust in each
    // round. Without exhausts nothing builds up.
    smokeDue_ += dt * (1.5f + 10.0f * throttle) * float(exhausts.size() > 0);
    while (smokeDue_ >= 1) {
        smokeDue_ -= 1;
        for (const auto& ref : exhausts)
            if (engine::GameObject* e = ref.get())
                Emit(Puff::Smoke, e->transform().position(),
                     moved * 0.6f + Vec3(random_.Range(-0.3f, 0.3f), 1.4f + 1.6f * throttle,
                                         random_.Range(-0.3f, 0.3f)));
    }

    // dust where the driven wheels leave the asphalt
    roadCheck_ -= dt;
    if (roadCheck_ <= 0) {
        roadCheck_ = 0.1f;
        // Held until the next check 0.1 s later. The dust below picks its wheels from index 2 up,
        // hence the test for six.
        offRoad_ = t->wheelCount() == 6 && OffTheRoad();
    }
    const float speed = std::fabs(t->forwardSpeed());
    if (offRoad_ && speed > 2) {
        // 7 puffs a second at 5 m/s, and 14 from 10 m/s up.
        dustDue_ += dt * std::min(speed / 10, 1.0f) * 14;
        while (dustDue_ >= 1) {
            dustDue_ -= 1;
            const int wheel = 2 + random_.Range(0, 4);
            Emit(Puff::Dust, t->wheelPosition(wheel) - Vec3(0, wheelRadius * 0.6f, 0),
                 moved * 0.15f +
                     Vec3(random_.Range(-0.6f, 0.6f), random_.Range(0.5f, 1.2f), random_.Range(-0.6f, 0.6f)));
        }
    } else {
        dustDue_ = 0;
    }
}

// The puffs are not children of the truck and would stay in view without this. Their slots are
// kept for reuse.
void TruckLife::OnDisable() {
    for (Blob& b : blobs_) {
        b.live = false;
        if (engine::GameObject* o = b.object.get()) o->SetActive(false);
    }
    placed_ = false;
}

void TruckLife::OnDestroy() {
    if (engine::GameObject* pool = pool_.get()) world().Destroy(pool);
}

}  // namespace game
