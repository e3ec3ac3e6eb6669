// Physics cost of a level: one truck on a road of 200 static boxes with 40 trigger volumes; what
// each static box and each trigger costs a step next to bare Bullet stepping the same shapes; and
// what unloading many static boxes costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BareBullet.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsNative.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RoadColliders.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TruckController.h"

using namespace engine;

namespace {

struct Level {
    World world;  // fixed 1/60 s frames
    PhysicsSystem* physics = world.AddSystem(std::make_unique<PhysicsSystem>());
    TruckController* truck = nullptr;

    Level() {
        std::vector<Vec3> line;
        for (int i = 0; i <= 200; ++i) {
            const float z = 10.0f * i;
            line.push_back({0, 0.5f * std::sin(z / 60), z});
        }
        GameObject* road = world.CreateObject("Road");
        CreateRoadBoxes(world, road, line, 10);
        GameObject* gates = world.CreateObject("Gates");
        for (int i = 0; i < 40; ++i) {
            GameObject* g = world.CreateObject("Gate " + std::to_string(i), gates);
            g->transform().setPosition({0, 2, 25.0f + 50.0f * i});
            auto* box = g->AddComponent<BoxCollider>();
            box->size = {12, 4, 2};
            box->isTrigger = true;
        }
        GameObject* t = world.CreateObject("Truck");
        t->transform().setPosition({0, 0.5f, 10});
        truck = t->AddComponent<TruckController>();
        truck->controlSwitch = true;
        truck->controls.throttle = 1;
        world.CreateObject("Camera")->AddComponent<ChaseCamera>()->SetTarget(truck);
        for (int i = 0; i < 120; ++i) world.Frame();
    }

    // Back to the start before the road ends, keeping the speed.
    void Wrap() {
        Transform& tr = truck->transform();
        if (tr.position().z > 1900) tr.setPosition({0, tr.position().y, 10});
    }
};

void BM_FixedStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.truck->FixedUpdate();
        level.physics->FixedStep(level.world, 0.02f);
        level.Wrap();
    }
    state.counters["speed_kmh"] = level.truck->speedKmh();
    state.counters["statics"] = double(level.physics->staticColliderCount());
    state.counters["triggers"] = double(level.physics->triggerCount());
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HeadlessFrame60(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.world.Frame();
        level.Wrap();
    }
    state.counters["speed_kmh"] = level.truck->speedKmh();
}
BENCHMARK(BM_HeadlessFrame60)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ------------------------------------------------------------------ against bare Bullet
// A field of still boxes (solid or triggers) in a square grid, 4 m apart, and one awake 1 m box
// resting on the first of them or, among triggers, on a ground slab inside the first one. Bare
// Bullet gets the same shapes the way its own samples add them: static rigid bodies (mass 0),
// triggers with no contact response, read back from the contact manifolds after each step; its
// world leaves sleeping bounds alone, as the engine's does.

constexpr float kSpacing = 4;
const Vec3 kStill{2, 1, 2};

Vec3 GridAt(int i, int count) {
    const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    return {kSpacing * float(i % side), 0, kSpacing * float(i / side)};
}

struct EngineField {
    World world;
    PhysicsSystem* physics = world.AddSystem(std::make_unique<PhysicsSystem>());
    Rigidbody* body = nullptr;

    EngineField(int count, bool triggers) {
        GameObject* field = world.CreateObject("Field");
        for (int i = 0; i < count; ++i) {
            GameObject* o = world.CreateObject("Still " + std::to_string(i), field);
            o->transform().localPosition = GridAt(i, count);
            auto* box = o->AddComponent<BoxCollider>();
            box->size = kStill;
            box->isTrigger = triggers;
        }
        float top = kStill.y / 2;
        if (triggers) {
            GameObject* ground = world.CreateObject("Ground");
            ground->transform().localPosition = {0, -1, 0};
            ground->AddComponent<BoxCollider>()->size = {8, 1, 8};
            top = -0.5f;
        }
        GameObject* b = world.CreateObject("Body");
        b->transform().localPosition = {0, top + 0.5f, 0};
        b->AddComponent<BoxCollider>();
        body = b->AddComponent<Rigidbody>();
        physics->FixedStep(world, 0.02f);
        physics->NativeBody(*body)->forceActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < 50; ++i) physics->FixedStep(world, 0.02f);
    }
    void Step() { physics->FixedStep(world, 0.02f); }
};

struct BareField : BareBulletWorld {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::pair<const void*, const void*>> touching;  // the triggers' overlaps of a step

    btRigidBody* Add(const Vec3& size, const Vec3& at, float mass, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(ToBt(at));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        if (trigger) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addRigidBody(b);
        return b;
    }

    BareField(int count, bool triggers) {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        world.setForceUpdateAllAabbs(false);  // as the engine sets its world: still bodies keep their bounds
        for (int i = 0; i < count; ++i) Add(kStill, GridAt(i, count), 0, triggers);
        float top = kStill.y / 2;
        if (triggers) {
            Add({8, 1, 8}, {0, -1, 0}, 0, false);
            top = -0.5f;
        }
        btRigidBody* b = Add({1, 1, 1}, {0, top + 0.5f, 0}, 1, false);
        b->forceActivationState(DISABLE_DEACTIVATION);
        for (int i = 0; i < 51; ++i) Step();
    }
    ~BareField() {
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
    }
    void Step() {
        world.stepSimulation(0.02f, 1, 0.02f);
        touching.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    touching.emplace_back(m->getBody0(), m->getBody1());
                    break;
                }
        }
        std::sort(touching.begin(), touching.end());
    }
};

template <class Field>
void StepField(benchmark::State& state, bool triggers) {
    const int count = static_cast<int>(state.range(0));
    Field field(count, triggers);
    for (auto _ : state) field.Step();
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_StepWithStatics(benchmark::State& state) {
    StepField<EngineField>(state, false);
}
void BM_BareBulletStepWithStatics(benchmark::State& state) {
    StepField<BareField>(state, false);
}
void BM_StepWithTriggers(benchmark::State& state) {
    StepField<EngineField>(state, true);
}
void BM_BareBulletStepWithTriggers(benchmark::State& state) {
    StepField<BareField>(state, true);
}
BENCHMARK(BM_StepWithStatics)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStepWithStatics)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWithTriggers)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStepWithTriggers)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ unloading
// A scene of `count` static boxes under one parent, simulated for a few steps, then gone: by the
// next scene replacing it (0) or by destroying their parent (1). Only the unload is timed.
void BM_UnloadStatics(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool destroy = state.range(1) == 1;
    World world;
    world.AddSystem(std::make_unique<PhysicsSystem>());
    world.RegisterScene({"Field", [count](World& w) {
                             GameObject* field = w.CreateObject("Field");
                             for (int i = 0; i < count; ++i) {
                                 GameObject* o = w.CreateObject("Still " + std::to_string(i), field);
                                 o->transform().localPosition = GridAt(i, count);
                                 o->AddComponent<BoxCollider>()->size = kStill;
                             }
                         }});
    world.RegisterScene({"Empty", [](World&) {}});
    for (auto _ : state) {
        state.PauseTiming();
        world.LoadSceneNow(0);
        for (int i = 0; i < 3; ++i) world.Frame();
        GameObject* field = world.FindObject("Field");
        state.ResumeTiming();
        if (destroy)
            world.DestroyImmediate(field);
        else
            world.LoadSceneNow(1);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadStatics)
    ->ArgsProduct({{1000, 4000, 16000}, {0, 1}})
    ->ArgNames({"statics", "destroy"})
    ->Unit(benchmark::kMillisecond);

// Bare Bullet removing the same boxes one by one in the order they were added, as destroying
// their parent does: the floor under the unload above.
void BM_BareBulletRemoveStatics(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<BareField>(0, false);
        std::vector<btRigidBody*> added;
        for (int i = 0; i < count; ++i) added.push_back(field->Add(kStill, GridAt(i, count), 0, false));
        for (int i = 0; i < 3; ++i) field->Step();
        state.ResumeTiming();
        for (btRigidBody* b : added) field->world.removeRigidBody(b);
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareBulletRemoveStatics)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
