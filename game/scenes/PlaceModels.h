#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Material.h"
#include "engine/core/Math.h"

// The levels' low-poly models: every facet flat and painted, every part a closed solid. A model
// of the same parameters is built once and shared, so the renderer draws its copies as one.
namespace game::models {

using Model = std::shared_ptr<const engine::MeshGeometry>;

// Builds a model out of closed convex solids (and near-convex rocks and crowns): each triangle
// gets its own three corners, so lighting shows every facet.
class ModelBuilder {
public:
    ModelBuilder& Box(engine::Vec3 centre, engine::Vec3 size, engine::Vec4 colour, float yawDegrees = 0);
    // A `sides`-sided prism or frustum from `from` to `to`; a top radius of 0 makes a cone.
    ModelBuilder& Prism(engine::Vec3 from, engine::Vec3 to, float radius, float topRadius, int sides,
                        engine::Vec4 colour);
    // A pitched roof: a ridge along Z `size.z` long over a base `size.x` wide, `size.y` high,
    // standing on `base`.
    ModelBuilder& Gable(engine::Vec3 base, engine::Vec3 size, engine::Vec4 colour);
    // A rounded lump (a crown of leaves, a rock): an icosahedron with its corners pushed about.
    ModelBuilder& Lump(engine::Vec3 centre, engine::Vec3 radii, engine::Vec4 colour, uint32_t seed);
    Model Build() const;

private:
    void Tri(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec4 colour, engine::Vec3 inside);
    engine::MeshGeometry g_;
};

// The few colours of a place, warm and flat.
struct Palette {
    engine::Vec4 grass, grassDry, earth, rock, leaf, leafDark, trunk, wall, wallAlt, roof, roofAlt, trim,
        metal, accent;
};

enum class TreeKind { Conifer, Broadleaf };
inline constexpr int kTreeVariants = 3;
// A tree's trunk, from its foot up (the part a truck hits), and its crown around the trunk's top.
Model Trunk(TreeKind kind, int variant, const Palette& p);
Model Crown(TreeKind kind, int variant, const Palette& p);
// Where a crown sits on its trunk.
float TrunkHeight(TreeKind kind, int variant);
Model Rock(int variant, float size, const Palette& p);

// A house `width` (X) by `depth` (Z) with walls `height` high under a pitched roof, its door on the
// side facing +X. Bounds: the walls' footprint plus the roof's overhang, the ridge on top.
struct HouseShape {
    float width = 10, depth = 12, height = 5;
    int style = 0;  // wall and roof colours of the palette
};
Model House(const HouseShape& shape, const Palette& p);
Model Shop(float width, float depth, const Palette& p);
Model Church(const Palette& p);
Model WaterTower(const Palette& p);
Model LampPost(const Palette& p);
inline constexpr float kLampHeight = 6;

// Road furniture.
Model Pier(float height, const Palette& p);       // 3 x `height` x 3, its top at `height`
Model Rail(float length, const Palette& p);       // along Z, 0.3 wide, 1.2 high, centred
Model Booth(const Palette& p);                    // 3 x 3 x 4, centred
Model BoothRoof(float length, const Palette& p);  // over a booth and its lane, 0.4 thick
Model Canopy(const Palette& p);                   // 6.2 x 0.4 x 10.2, centred
Model Pump(const Palette& p);                     // 1.2 x 2 x 1, centred
Model Post(float height, engine::Vec4 colour);    // 0.6 square, centred
Model Sign(const Palette& p);                     // a board 6 x 2 x 0.3

// The finish of a level: what the cargo is taken to.
enum class Destination { Depot, Sawmill, Shop, Harbour, Port, Farm, Works, Site, TruckStop };
const std::vector<std::pair<std::string, Destination>>& DestinationNames();
std::string NameOf(Destination d);

// One solid of a destination, in the finish's frame: X away from the road's left edge (negative),
// Z along the road. `solid` parts hold a collider of their bounds.
struct Part {
    std::string name;
    Model model;
    engine::Vec3 at{0, 0, 0};
    float yaw = 0;
    bool solid = true;
};
// Everything stands beyond `clear` metres left of the road's centre.
std::vector<Part> DestinationParts(Destination d, float clear, const Palette& p);

// Axis-aligned bounds of a model's corners.
struct Bounds {
    engine::Vec3 lo{0, 0, 0}, hi{0, 0, 0};
};
Bounds BoundsOf(const engine::MeshGeometry& g);

}  // namespace game::models
