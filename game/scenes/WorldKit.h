#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"

namespace engine {
class World;
}

// The scenes' bodies, made of plain shapes, and the trucks' figures.
namespace game::kit {

// A placeholder body: a box mesh of a colour.
engine::GameObject* Box(engine::World& w, engine::GameObject* parent, const std::string& name,
                        engine::Vec3 position, engine::Vec3 scale, engine::Vec4 colour);

// A box, cylinder or sphere body of a colour.
engine::GameObject* Shape(engine::World& w, engine::GameObject* parent, const std::string& name,
                          engine::Mesh::Shape shape, engine::Vec3 at, engine::Vec3 scale,
                          engine::Vec4 colour);
// A unit cylinder stands on its Y axis; lay it along X or Z.
void LayAlong(engine::GameObject* o, char axis);

// A piece of a level's world. Everything the levels stand up comes from Scenery, so nothing is
// left a ghost: a solid piece holds a static box collider of its own drawn size (round a cylinder
// or sphere; under a plane, whose face is the top), which follows the piece when it moves. Only
// what no truck can drive into is left see-through. A piece drawn as a model holds a box of the
// model's bounds instead.
struct Piece {
    std::string name;
    engine::Mesh::Shape shape = engine::Mesh::Shape::Box;
    engine::Vec3 at{0, 0, 0};
    engine::Vec3 scale{1, 1, 1};
    engine::Vec4 colour{1, 1, 1, 1};
    bool solid = true;
    std::shared_ptr<const engine::MeshGeometry> model = nullptr;  // painted as made; `colour` is not used
};
engine::GameObject* Scenery(engine::World& w, engine::GameObject* parent, const Piece& piece);

// Where a truck of a body size has its six wheels; the driving model takes the same figures.
struct TruckAxles {
    float trackWidth, frontZ, middleZ, rearZ;
    float wheelRadius = 0.5f;
};
TruckAxles AxlesFor(engine::Vec3 body);
constexpr float kTruckFrameHeight = 0.55f;  // underside of the body above the road
constexpr float kTruckCabinHeight = 2.1f, kTruckCabinLength = 2.3f;
// The trucks' look itself is kit::BuildTruckLook (game/scenes/TruckModels.h).

}  // namespace game::kit
