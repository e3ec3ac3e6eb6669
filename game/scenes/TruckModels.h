#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"
#include "game/scenes/TruckCatalogue.h"

namespace engine {
class World;
}

// The trucks' low-poly look, made from their figures in content/trucks.json.
namespace game::kit {

// Where the load bed lies along a truck: its cargo sits on y = deckY, between backZ and frontZ.
struct TruckBed {
    float backZ, frontZ, deckY, width;
    float length() const { return frontZ - backZ; }
};
TruckBed BedOf(const TruckSpec& spec);

// A truck's look: its first three children are "Body" (chassis, bed, tanks; its child "Tail
// lights"), "Cabin" (cab or cab and bonnet, windows, lamps, mirrors, steps, stacks; its children
// the headlights and the exhausts) and "Wheels" (six "Wheel N", front left and right first, each
// steering about its own upright with a "Tyre" child that rolls). The origin is on the ground
// between the wheels, +z ahead. The truck also gets its TruckLife, which keeps these parts moving.
// The garage, the showroom and the road show the same trucks.
void BuildTruckLook(engine::World& w, engine::GameObject* truck, const TruckSpec& spec);

// The cargo's ties on its reference bed (see CargoPart), made to the parts' outer bounds; empty
// for a piece that is not tied down.
std::shared_ptr<const engine::MeshGeometry> TieDowns(const CargoPiece& piece);
// One unit across and high, standing on its Y axis like the engine's own, but of flat facets.
std::shared_ptr<const engine::MeshGeometry> FacetedCylinder();

}  // namespace game::kit
