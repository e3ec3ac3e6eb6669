// Physics cost of a level: one truck on a road of 200 static boxes with 40 trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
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

}  // namespace
