/*
 * Shared setup for the physics tests: a struct that owns a test world with a physics system in it
 * and builds boxes, bodies and ground there, and a behaviour that writes down the physics
 * callbacks its object gets. A test builds its objects, attaches logs, moves time on through `t`,
 * then compares the logged lines or asks `physics` directly.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"

namespace physics_test {

using engine::Vec3;

// Notes the physics events its object receives: "enter NAME", "exit NAME", "hit NAME TAG", and
// the other side's tag of every trigger event.
class EventLog : public engine::Behaviour {
public:
    std::vector<std::string> lines;
    std::vector<std::string> triggerTags;
    engine::Collision lastHit;
    std::function<void(engine::Collider&)> onEnter;

    void OnTriggerEnter(engine::Collider& c) override {
        lines.push_back("enter " + c.gameObject().name());
        triggerTags.push_back(c.gameObject().tag);
        if (onEnter) onEnter(c);
    }
    void OnTriggerExit(engine::Collider& c) override {
        lines.push_back("exit " + c.gameObject().name());
        triggerTags.push_back(c.gameObject().tag);
    }
    void OnCollisionEnter(engine::Collision& c) override {
        lines.push_back("hit " + c.gameObject->name() + " " + c.gameObject->tag);
        lastHit = c;
    }
    long Count(const std::string& prefix) const {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// A test world at 60 frames a second with the physics system.
struct PhysicsWorld {
    engine::testing::TestWorld t;
    // Must stay below `t`: members are initialised in the order they are declared, and this one
    // uses the world.
    engine::PhysicsSystem* physics = t->AddSystem(std::make_unique<engine::PhysicsSystem>());

    engine::GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject* o = t.Create(name, parent);
        // Set after parenting and in world space, so `pos` is not relative to `parent`.
        o->transform().setPosition(pos);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    // A 1 m cube with a Rigidbody.
    engine::Rigidbody* Body(const std::string& name, Vec3 pos, bool kinematic = false) {
        engine::GameObject* o = Box(name, pos, Vec3(1));
        auto* rb = o->AddComponent<engine::Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    engine::GameObject* Ground(float y = 0, float size = 400) {
        // The slab is 1 m thick, so its top face lies at `y`: for -10 the centre is at -10.5.
        return Box("Ground", Vec3(0, y - 0.5f, 0), Vec3(size, 1, size));
    }
    EventLog* Log(engine::GameObject* o) { return o->AddComponent<EventLog>(); }
};

}  // namespace physics_test
