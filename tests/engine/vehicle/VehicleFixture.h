#pragma once
#include <string>

#include "engine/vehicle/TruckController.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace vehicle_test {

using engine::Vec3;

struct TruckWorld : physics_test::PhysicsWorld {
    // A truck tagged "Player", resting on the ground when it lands, its control switch on.
    engine::TruckController* Truck(Vec3 pos = {0, 0.2f, 0}, float yaw = 0,
                                   const std::string& name = "Truck") {
        engine::GameObject* o = t.Create(name);
        o->tag = "Player";
        o->transform().setPosition(pos);
        o->transform().setEulerAngles({0, yaw, 0});
        auto* truck = o->AddComponent<engine::TruckController>();
        truck->controlSwitch = true;
        return truck;
    }
    void Seconds(double s) { t.Advance(s); }
};

}  // namespace vehicle_test
