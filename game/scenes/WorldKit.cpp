/*
 * Makes the coloured shapes and painted models that levels are built of, and works out where a
 * truck's wheels go. Shape is a Box with its mesh exchanged. Scenery starts from Box for a model
 * and from Shape for the rest, then gives a solid piece its collider.
 */
#include "game/scenes/WorldKit.h"

#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/scenes/PlaceModels.h"

namespace game::kit {

using engine::Vec4;

engine::GameObject* Box(engine::World& w, engine::GameObject* parent, const std::string& name,
                        engine::Vec3 position, engine::Vec3 scale, Vec4 colour) {
    engine::GameObject* o = w.CreateObject(name, parent);
    o->transform().localPosition = position;
    o->transform().localScale = scale;
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh.shape = engine::Mesh::Shape::Box;
    r->sharedMaterial->color = colour;
    return o;
}

engine::GameObject* Shape(engine::World& w, engine::GameObject* parent, const std::string& name,
                          engine::Mesh::Shape shape, engine::Vec3 at, engine::Vec3 scale, Vec4 colour) {
    engine::GameObject* o = Box(w, parent, name, at, scale, colour);
    o->GetComponent<engine::MeshRenderer>()->mesh.shape = shape;
    return o;
}

// Any other axis, 'y' included, leaves the object as it stands.
void LayAlong(engine::GameObject* o, char axis) {
    if (axis == 'x') o->transform().setLocalEulerAngles({0, 0, 90});
    if (axis == 'z') o->transform().setLocalEulerAngles({90, 0, 0});
}

engine::GameObject* Scenery(engine::World& w, engine::GameObject* parent, const Piece& piece) {
    if (piece.model) {
        engine::GameObject* o = Box(w, parent, piece.name, piece.at, piece.scale, {1, 1, 1, 1});
        auto* r = o->GetComponent<engine::MeshRenderer>();
        r->mesh.shape = engine::Mesh::Shape::Geometry;
        r->mesh.geometry = piece.model;
        if (piece.solid) {
            const models::Bounds b = models::BoundsOf(*piece.model);
            auto* box = o->AddComponent<engine::BoxCollider>();
            // A flat model has no extent in one direction, so each side is kept at 0.05 or more to
            // give the collider some thickness.
            box->size = glm::max(b.hi - b.lo, engine::Vec3(0.05f));
            box->center = (b.lo + b.hi) * 0.5f;
        }
        return o;
    }
    engine::GameObject* o = Shape(w, parent, piece.name, piece.shape, piece.at, piece.scale, piece.colour);
    // the renderer merges what stays put; what a level moves or animates stays out on its own
    o->GetComponent<engine::MeshRenderer>()->isStatic = true;
    if (piece.solid) {
        auto* box = o->AddComponent<engine::BoxCollider>();
        // Lowers the box by half its height so that its top, not its middle, lies on the plane.
        if (piece.shape == engine::Mesh::Shape::Plane) box->center = engine::Vec3{0, -0.5f, 0};
    }
    return o;
}

// A body 8 long has its wheels at z = 2.4, -1.2 and -2.4. The rear pair are 1.2 apart, which
// leaves 0.2 between wheels of radius 0.5.
TruckAxles AxlesFor(engine::Vec3 body) {
    TruckAxles a{};
    a.trackWidth = body.x - 0.25f;
    a.frontZ = body.z / 2 - 1.6f;
    a.rearZ = -(body.z / 2 - 1.6f);
    a.middleZ = a.rearZ + 1.2f;
    return a;
}

}  // namespace game::kit
