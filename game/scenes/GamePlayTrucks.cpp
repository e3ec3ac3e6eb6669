#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/TruckController.h"
#include "game/level/PlayerTrigger.h"
#include "game/scenes/GamePlayParts.h"
#include "game/scenes/TruckModels.h"
#include "game/scenes/WorldKit.h"

// The trucks of the gameplay scene: a body the physics drives, the look the garage shows, and the
// cargo pieces the level controller puts on.
namespace game::gameplay {

using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

using kit::LayAlong;
using kit::Shape;

constexpr float kFrameHeight = kit::kTruckFrameHeight;
constexpr float kCabinHeight = kit::kTruckCabinHeight;
constexpr Vec3 kReferenceBed{2.5f, 0, 5.4f};

GameObject* BuildCargo(World& w, GameObject* truck, const CargoPiece& piece, int index,
                       const TruckSpec& spec) {
    const kit::TruckBed bed = kit::BedOf(spec);
    GameObject* o = w.CreateObject("Cargo " + std::to_string(index + 1) + " " + piece.name, truck);
    o->transform().localPosition = {0, bed.deckY, (bed.backZ + bed.frontZ) / 2};
    o->transform().localScale = {bed.width / kReferenceBed.x, 1, bed.length() / kReferenceBed.z};
    int k = 0;
    for (const CargoPart& part : piece.parts) {
        const auto shape = part.shape == CargoPart::Shape::Box        ? engine::Mesh::Shape::Box
                           : part.shape == CargoPart::Shape::Cylinder ? engine::Mesh::Shape::Cylinder
                                                                      : engine::Mesh::Shape::Sphere;
        GameObject* p =
            Shape(w, o, piece.name + " " + std::to_string(++k), shape, part.at, part.size, part.colour);
        if (part.shape == CargoPart::Shape::Cylinder) {
            LayAlong(p, part.axis);
            auto* r = p->GetComponent<engine::MeshRenderer>();
            r->mesh.shape = engine::Mesh::Shape::Geometry;
            r->mesh.geometry = kit::FacetedCylinder();
        }
    }
    if (auto ties = kit::TieDowns(piece)) {
        auto* r = w.CreateObject(piece.name + " ties", o)->AddComponent<engine::MeshRenderer>();
        r->mesh.shape = engine::Mesh::Shape::Geometry;
        r->mesh.geometry = std::move(ties);
    }
    o->SetActive(false);  // the level's piece is put on by the level controller
    return o;
}

}  // namespace

GameObject* BuildTruck(World& w, GameObject* trucks, const TruckSpec& spec,
                       const std::vector<CargoPiece>& cargo) {
    const Vec3 body = spec.bodySize;
    GameObject* truck = w.CreateObject(spec.name, trucks);
    truck->tag = "Player";
    truck->SetActive(false);
    truck->AddComponent<engine::Rigidbody>()->mass = spec.mass;
    auto* chassis = truck->AddComponent<engine::BoxCollider>();
    // body and cabin, clear of the road by the wheels' reach below the centre of mass
    chassis->center = {0, kFrameHeight + (body.y + kCabinHeight) / 2, 0};
    chassis->size = {body.x, body.y + kCabinHeight, body.z};
    auto* controller = truck->AddComponent<engine::TruckController>();
    controller->mass = spec.mass;
    controller->engineForce = spec.engineForce;
    controller->topSpeedKmh = spec.topSpeed;
    const kit::TruckAxles axles = kit::AxlesFor(body);
    controller->trackWidth = axles.trackWidth;
    controller->frontAxleZ = axles.frontZ;
    controller->middleAxleZ = axles.middleZ;
    controller->rearAxleZ = axles.rearZ;
    controller->wheelRadius = axles.wheelRadius;
    truck->AddComponent<PlayerTrigger>();

    // the cargo steps address pieces by child index, so the first three children are fixed
    kit::BuildTruckLook(w, truck, spec);
    for (int i = 0; i < kCargoPieces; ++i) BuildCargo(w, truck, cargo[size_t(i)], i, spec);
    return truck;
}

}  // namespace game::gameplay
