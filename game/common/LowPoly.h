#pragma once
#include <vector>

#include "engine/core/Material.h"
#include "engine/core/Math.h"

// Low-poly solids made in code, appended to a model's geometry: every facet has its own vertices
// and normal, so the shading stays flat, and every solid is closed and faces outwards.
namespace game::lowpoly {

// A vertex colour with alpha 1 is drawn as it is; alpha 0 lets the material tint it.
inline engine::Vec4 Paint(engine::Vec3 rgb) {
    return {rgb, 1};
}
inline const engine::Vec4 kTinted{1, 1, 1, 0};

// A convex outline of at least three corners, either way round in its plane, swept `length`
// along `axis` ('x', 'y' or 'z') and centred on `centre`. The outline's two coordinates are, for
// an axis x: (y, z); y: (z, x); z: (x, y).
void Prism(engine::MeshGeometry& g, const std::vector<engine::Vec2>& outline, char axis, engine::Vec3 centre,
           float length, engine::Vec4 colour);

void Box(engine::MeshGeometry& g, engine::Vec3 centre, engine::Vec3 size, engine::Vec4 colour);
// A box whose four edges along `axis` are cut at 45 degrees by `bevel` (at most half its smaller
// side across the axis).
void BevelledBox(engine::MeshGeometry& g, engine::Vec3 centre, engine::Vec3 size, float bevel, char axis,
                 engine::Vec4 colour);
// A cylinder of `sides` flat sides (at least 3) along `axis`.
void Cylinder(engine::MeshGeometry& g, engine::Vec3 centre, char axis, float radius, float length, int sides,
              engine::Vec4 colour);
// A ramp along z: its full height at the back (-z) falling to `frontHeight` at the front, its
// floor flat: a bonnet or a sloped nose.
void Wedge(engine::MeshGeometry& g, engine::Vec3 centre, engine::Vec3 size, float frontHeight,
           engine::Vec4 colour);
// A rough ball of twenty facets, `radius` to its corners: smoke, dust and spray.
void Blob(engine::MeshGeometry& g, engine::Vec3 centre, float radius, engine::Vec4 colour);

// The outline of a rectangle with its corners cut by `bevel`, counter-clockwise.
std::vector<engine::Vec2> BevelledRectangle(engine::Vec2 size, float bevel);

}  // namespace game::lowpoly
