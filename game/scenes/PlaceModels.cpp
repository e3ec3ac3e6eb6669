/*
 * Builds the flat-shaded meshes of the scenery and of the yards at each destination. The
 * ModelBuilder shapes all end in Tri, which works out the normal and winding, so a shape just
 * supplies corners and a point inside itself. The named models wrap their recipe in Cached, which
 * runs it once per key and then hands out the same shared mesh. DestinationParts goes another way:
 * it fills a Yard with named, placed parts and builds their meshes anew on each call. Sizes are in
 * metres with y up, and fronts with doors or windows face +X.
 */
#include "game/scenes/PlaceModels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace game::models {

using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPi = 3.14159265f;

// Rotates about the y axis and leaves the height alone. A yaw of 90 takes +X to -Z: {1, 0, 0}
// becomes {0, 0, -1}.
Vec3 Turned(Vec3 v, float yawDegrees) {
    const float a = yawDegrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// Factors below 1 darken and those above 1 lighten, capped at 1 per channel. Alpha comes out as 1.
Vec4 Shade(Vec4 c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), 1};
}

// Models live as long as the game: a scene built again finds them made.
Model Cached(const std::string& key, const Palette* p, const std::function<Model()>& make) {
    static std::map<std::string, Model> cache;
    std::string k = key;
    // The palette's raw bytes become part of the key, so the same house at noon and at dusk is two
    // models. The comparison is exact: the slightest change of one colour makes a new entry.
    if (p) k.append(reinterpret_cast<const char*>(p), sizeof(Palette));
    auto it = cache.find(k);
    // On a hit the recipe does not run, so everything it reads must be in the key or the palette.
    // A parameter missing from the key would return the model made for an earlier value. Entries
    // are not removed, so parameters that vary freely make the cache grow.
    if (it != cache.end()) return it->second;
    return cache[k] = make();
}

// Values are written with six decimals, as in "trunk 1.600000"; two that differ by less than that
// can share a key.
std::string Key(const char* what, std::initializer_list<float> values) {
    std::string k = what;
    for (float v : values) k += " " + std::to_string(v);
    return k;
}

}  // namespace

// Adds one triangle facing away from `inside`, so callers may list its corners in either order.
// The point must lie behind the triangle's plane, which holds for the convex shapes built here
// when it is chosen within them.
void ModelBuilder::Tri(Vec3 a, Vec3 b, Vec3 c, Vec4 colour, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area. Slivers near zero are dropped
    // before the division below, which would otherwise give an undefined normal.
    const float area = glm::length(n);
    if (area < 1e-6f) return;
    n /= area;
    // A negative dot product means the normal points towards the inside. Swapping two corners
    // reverses the winding, and the normal is negated to match it.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    colour.a = 1;
    // Each triangle gets three vertices of its own, because sharing them between faces would need
    // one normal for several directions and lose the flat shading. The base index is read before
    // they are added.
    const auto base = uint32_t(g_.vertices.size());
    for (const Vec3& p : {a, b, c}) g_.vertices.push_back({p, n, colour});
    g_.indices.insert(g_.indices.end(), {base, base + 1, base + 2});
}

// `centre` is the middle of the box, not its foot, and `yaw` is in degrees about that centre. A
// box standing on the ground needs a centre at half its height.
ModelBuilder& ModelBuilder::Box(Vec3 centre, Vec3 size, Vec4 colour, float yaw) {
    const Vec3 h = size * 0.5f;
    // The three low bits of the index choose the sign of x, y and z: corner 5, binary 101, lies at
    // +x, -y, +z.
    auto corner = [&](int i) {
        return centre + Turned({(i & 1 ? h.x : -h.x), (i & 2 ? h.y : -h.y), (i & 4 ? h.z : -h.z)}, yaw);
    };
    // each face as two triangles over its four corners
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // The four corners run round the face, so the first and third are its diagonal and the two
    // triangles cover it without overlap.
    for (const auto& f : faces) {
        Tri(corner(f[0]), corner(f[1]), corner(f[2]), colour, centre);
        Tri(corner(f[0]), corner(f[2]), corner(f[3]), colour, centre);
    }
    return *this;
}

// Makes a closed tube or frustum between two points, or a cone when topRadius is 0. The points
// must differ, as the axis is normalized from their difference.
ModelBuilder& ModelBuilder::Prism(Vec3 from, Vec3 to, float radius, float topRadius, int sides, Vec4 colour) {
    const Vec3 axis = glm::normalize(to - from);
    // The helper direction must not run along the axis, or the cross product would vanish. Steep
    // axes therefore use the right vector and the others the up vector.
    const Vec3 side = std::fabs(axis.y) < 0.9f ? engine::kUp : engine::kRight;
    const Vec3 u = glm::normalize(glm::cross(axis, side)), v = glm::cross(axis, u);
    // A cone has little volume near its tip, so its inner point sits a quarter of the way up, at
    // its centroid; a tube uses the middle.
    const Vec3 inside = from + (to - from) * (topRadius > 0 ? 0.5f : 0.25f);
    auto ring = [&](Vec3 c, float r, int i) {
        const float a = 2 * kPi * float(i) / float(sides);
        return c + (u * std::cos(a) + v * std::sin(a)) * r;
    };
    for (int i = 0; i < sides; ++i) {
        const Vec3 a0 = ring(from, radius, i), a1 = ring(from, radius, i + 1);
        // One wedge of the base, fanned from its centre and darkened as an underside. The lid gets
        // the opposite treatment and is slightly lightened.
        Tri(from, a0, a1, Shade(colour, 0.85f), inside);
        if (topRadius > 0) {
            const Vec3 b0 = ring(to, topRadius, i), b1 = ring(to, topRadius, i + 1);
            Tri(a0, a1, b1, colour, inside);
            Tri(a0, b1, b0, colour, inside);
            Tri(to, b0, b1, Shade(colour, 1.1f), inside);
        } else {
            // With no top ring, the side is a single triangle to the tip and no lid is needed.
            Tri(a0, a1, to, colour, inside);
        }
    }
    return *this;
}

// A solid triangular roof: `base` is the middle of its underside, size.y the rise to the ridge,
// and the ridge runs along z. The slopes thus face -X and +X.
ModelBuilder& ModelBuilder::Gable(Vec3 base, Vec3 size, Vec4 colour) {
    const float x = size.x / 2, z = size.z / 2;
    const Vec3 l0 = base + Vec3{-x, 0, -z}, r0 = base + Vec3{x, 0, -z}, t0 = base + Vec3{0, size.y, -z};
    const Vec3 l1 = base + Vec3{-x, 0, z}, r1 = base + Vec3{x, 0, z}, t1 = base + Vec3{0, size.y, z};
    // A third of the way up is the centroid of the triangular section, so it lies inside for any
    // positive size.
    const Vec3 inside = base + Vec3{0, size.y / 3, 0};
    const Vec4 gableEnd = Shade(colour, 0.8f);
    Tri(l0, r0, t0, gableEnd, inside);
    Tri(l1, r1, t1, gableEnd, inside);
    Tri(l0, t0, t1, colour, inside);
    Tri(l0, t1, l1, colour, inside);
    // This slope is a little darker than the other one, so the ridge stays visible even in even
    // light.
    Tri(r0, t0, t1, Shade(colour, 0.9f), inside);
    Tri(r0, t1, r1, Shade(colour, 0.9f), inside);
    // The underside is closed too, since the eaves reach past the walls and can be seen from
    // below.
    Tri(l0, r0, r1, gableEnd, inside);
    Tri(l0, r1, l1, gableEnd, inside);
    return *this;
}

// Makes an uneven blob from an icosahedron of 12 corners and 20 faces, the corners being built
// from the golden ratio. The same seed gives the same shape on every run.
ModelBuilder& ModelBuilder::Lump(Vec3 centre, Vec3 radii, Vec4 colour, uint32_t seed) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    uint32_t state = seed * 2654435761u + 12345u;
    for (Vec3& p : v) {
        // A small generator of its own that relies on unsigned wrap-around. Changing a constant or
        // the order of the corners reshapes every tree crown, rock and mound.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit number, so the fraction runs from 0 to just
        // under 1 and the push from 0.82 to about 1. Corners are drawn inwards and the blob stays
        // within its radii.
        const float push = 0.82f + 0.18f * float(state >> 8) / float(1 << 24);
        // Normalizing comes before the radii, which puts the corner on the ellipsoid first. Faces
        // refer to corners by index, so neighbours move together and no gaps open.
        p = centre + glm::normalize(p) * radii * push;
    }
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    int k = 0;
    // The shade steps through 0.9, 0.95, 1.0 and 1.05 from face to face, which breaks up the
    // surface.
    for (const auto& f : faces)
        Tri(v[f[0]], v[f[1]], v[f[2]], Shade(colour, 0.9f + 0.05f * float(k++ % 4)), centre);
    return *this;
}

// Copies the geometry, so the builder can go on adding shapes without changing a model already
// handed out.
Model ModelBuilder::Build() const {
    return std::make_shared<const engine::MeshGeometry>(g_);
}

Bounds BoundsOf(const engine::MeshGeometry& g) {
    // Starts inside out, so the first vertex replaces both corners. Without vertices it would stay
    // that way, hence the reset below.
    Bounds b{Vec3(1e9f), Vec3(-1e9f)};
    for (const auto& v : g.vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    if (g.vertices.empty()) b = {};
    return b;
}

// The single source of trunk heights, for the trunk itself and for whoever sets a crown on top. A
// variant that reduces to 1 gives 2.0 for a conifer and 3.1 for a broadleaf.
float TrunkHeight(TreeKind kind, int variant) {
    const float v = float(variant % kTreeVariants);
    return kind == TreeKind::Conifer ? 1.6f + 0.4f * v : 2.6f + 0.5f * v;
}

Model Trunk(TreeKind kind, int variant, const Palette& p) {
    const float h = TrunkHeight(kind, variant);
    // Height is the one measure that varies, so it is enough as a key; trunks of equal height
    // share a model whatever their kind.
    return Cached(Key("trunk", {h}), &p, [&] {
        return ModelBuilder().Prism({0, 0, 0}, {0, h, 0}, 0.3f, 0.22f, 6, p.trunk).Build();
    });
}

Model Crown(TreeKind kind, int variant, const Palette& p) {
    // Reduced before the key is made, so variants that wrap round to the same tree also share its
    // model.
    variant %= kTreeVariants;
    return Cached(Key(kind == TreeKind::Conifer ? "conifer" : "broadleaf", {float(variant)}), &p, [&] {
        ModelBuilder m;
        if (kind == TreeKind::Conifer) {
            // stacked cones, narrower as they climb
            const int tiers = 2 + variant % 2;
            // Variant 1 has three tiers with radii 2.3, 1.66 and 1.19 and heights 3.8, 3.3 and
            // 2.8. They start at 0, 2.09 and 3.9, which puts the tip at about 6.7.
            float y = 0, r = 2.0f + 0.3f * float(variant);
            for (int i = 0; i < tiers; ++i) {
                const float h = 3.4f - 0.5f * float(i) + 0.4f * float(variant);
                m.Prism({0, y, 0}, {0, y + h, 0}, r, 0, 7, i % 2 ? p.leafDark : p.leaf);
                // The next cone starts at 55 percent of this one's height, so its open-looking
                // foot is buried in the tier below.
                y += h * 0.55f;
                r *= 0.72f;
            }
        } else {
            const float r = 1.8f + 0.35f * float(variant);
            m.Lump({0, r * 0.8f, 0}, {r, r * 0.85f, r}, p.leaf, uint32_t(variant + 1));
            // Larger variants carry a second, darker lump to one side. Its seed differs from the
            // main one's, so it is not a small copy of it.
            if (variant > 0)
                m.Lump({r * 0.55f, r * 0.5f, 0.3f}, Vec3(r * 0.6f), p.leafDark, uint32_t(variant + 7));
        }
        return m.Build();
    });
}

// The lump's lowest corners reach 0.31 to 0.38 of `size` below its centre, which is at 0.3, so the
// rock sinks slightly into the ground instead of resting on a point.
Model Rock(int variant, float size, const Palette& p) {
    return Cached(Key("rock", {float(variant), size}), &p, [&] {
        return ModelBuilder()
            .Lump({0, size * 0.3f, 0}, {size * 0.6f, size * 0.45f, size * 0.5f}, p.rock,
                  uint32_t(variant + 31))
            .Build();
    });
}

Model House(const HouseShape& s, const Palette& p) {
    return Cached(Key("house", {s.width, s.depth, s.height, float(s.style)}), &p, [&] {
        // Wall and roof alternate at different rates, so they combine: style 1 has both
        // alternates, style 3 just the wall and style 4 just the roof. The pattern repeats after
        // six styles.
        const Vec4 wall = s.style % 2 ? p.wallAlt : p.wall, roof = s.style % 3 == 1 ? p.roofAlt : p.roof;
        // The height passed in includes the roof, so the walls get what is left and `height` must
        // exceed roofH. A house 8 wide and 8 high has a roof of 3.2 over walls of 4.8; from a
        // width of 10 the roof stays at 4.
        const float roofH = std::min(s.width * 0.4f, 4.0f);
        ModelBuilder m;
        m.Box({0, (s.height - roofH) / 2, 0}, {s.width, s.height - roofH, s.depth}, wall);
        m.Gable({0, s.height - roofH, 0}, {s.width + 0.6f, roofH, s.depth + 0.6f}, roof);
        const float top = s.height - roofH;
        // the door faces +X; windows on every wall, one row per storey
        m.Box({s.width / 2 + 0.05f, 1.1f, 0}, {0.12f, 2.2f, 1.3f}, p.trim);
        const Vec4 glass = Shade(p.accent, 0.8f);
        // A row needs 1.2 of wall above its centre. With walls of 4.8 the row at 1.6 fits, while
        // the next at 4.4 would need 5.6 and is left out.
        for (float y = 1.6f; y + 1.2f < top; y += 2.8f)
            for (float z = -s.depth / 2 + 2; z <= s.depth / 2 - 1.9f; z += 3)
                for (int side : {-1, 1}) {
                    // Leaves room for the door, which is on the +X side and in the lowest row. The
                    // wall opposite keeps its window there.
                    if (side > 0 && std::fabs(z) < 1.6f && y < 2.5f) continue;
                    m.Box({side * (s.width / 2 + 0.04f), y, z}, {0.1f, 1.1f, 1.0f}, glass);
                }
        // The chimney's top is level with the ridge and its foot hidden within the roof, a tenth
        // of the roof's height above the eaves.
        m.Box({s.width * 0.2f, s.height - roofH * 0.45f, s.depth * 0.25f}, {0.8f, roofH * 0.9f, 0.8f},
              Shade(wall, 0.7f));
        return m.Build();
    });
}

Model Shop(float width, float depth, const Palette& p) {
    return Cached(Key("shop", {width, depth}), &p, [&] {
        ModelBuilder m;
        m.Box({0, 2.2f, 0}, {width, 4.4f, depth}, p.wallAlt);
        m.Box({0, 4.6f, 0}, {width + 0.4f, 0.4f, depth + 0.4f}, p.trim);
        // Panels are set out from the wall by half their thickness, so their backs touch it and
        // their fronts stand clear. Placed level with the wall, the two surfaces would flicker.
        m.Box({width / 2 + 0.05f, 1.6f, 0}, {0.1f, 2.2f, depth * 0.7f}, Shade(p.accent, 0.8f));
        m.Box({width / 2 + 1.0f, 3.2f, 0}, {2.0f, 0.15f, depth * 0.8f}, p.roofAlt);
        m.Box({width / 2 + 0.1f, 4.0f, 0}, {0.2f, 0.8f, depth * 0.5f}, p.accent);
        return m.Build();
    });
}

Model Church(const Palette& p) {
    return Cached("church", &p, [&] {
        ModelBuilder m;
        m.Box({0, 3, 0}, {8, 6, 14}, p.wall);
        m.Gable({0, 6, 0}, {8.6f, 4, 14.6f}, p.roof);
        // The tower covers z from -10.5 to -6.5 and the nave begins at -7, so they overlap by half
        // a metre and leave no gap.
        m.Box({0, 6, -8.5f}, {4, 12, 4}, p.wall);
        m.Prism({0, 12, -8.5f}, {0, 19, -8.5f}, 2.9f, 0, 4, p.roofAlt);
        m.Box({4.05f, 1.4f, 3}, {0.1f, 2.8f, 1.6f}, p.trim);
        return m.Build();
    });
}

Model WaterTower(const Palette& p) {
    return Cached("water tower", &p, [&] {
        ModelBuilder m;
        for (int i = 0; i < 4; ++i) {
            // Four legs a quarter turn apart, beginning at 45 degrees. They lean inwards from a
            // radius of 3 at the ground to 2 under the tank, whose own radius of 3.2 covers their
            // tops.
            const Vec3 foot = Turned({3, 0, 0}, 45 + 90.0f * float(i)),
                       top = Turned({2, 10, 0}, 45 + 90.0f * float(i));
            m.Prism(foot, top, 0.25f, 0.25f, 4, p.metal);
        }
        m.Prism({0, 10, 0}, {0, 15, 0}, 3.2f, 3.2f, 10, p.wallAlt);
        m.Prism({0, 15, 0}, {0, 17, 0}, 3.4f, 0, 10, p.roof);
        return m.Build();
    });
}

Model LampPost(const Palette& p) {
    return Cached("lamp", &p, [&] {
        ModelBuilder m;
        m.Prism({0, 0, 0}, {0, kLampHeight, 0}, 0.14f, 0.1f, 6, p.metal);
        m.Box({-0.6f, kLampHeight, 0}, {1.4f, 0.12f, 0.14f}, p.metal);
        // The arm and lamp reach towards -X, so the post has to be turned to hang over what it
        // lights. The lamp's colour is fixed rather than taken from the palette, so the night tint
        // does not dim it.
        m.Box({-1.15f, kLampHeight - 0.15f, 0}, {0.5f, 0.2f, 0.35f}, {1, 0.95f, 0.75f, 1});
        return m.Build();
    });
}

// `height` runs from the foot to the top of the cap. The cap takes the last 0.6, so the height
// must be greater than that for the column to have any length.
Model Pier(float height, const Palette& p) {
    return Cached(Key("pier", {height}), &p, [&] {
        ModelBuilder m;
        m.Prism({0, 0, 0}, {0, height - 0.6f, 0}, 1.5f, 1.2f, 6, p.rock);
        m.Box({0, height - 0.3f, 0}, {3, 0.6f, 3}, Shade(p.rock, 1.15f));
        return m.Build();
    });
}

Model Rail(float length, const Palette& p) {
    // Rounded to quarter metres before the key is made, so many nearly equal lengths share few
    // models: 7.3 becomes 7.25. The rail may therefore differ from the requested length by up to
    // 0.125, or more below the minimum of 0.5.
    length = std::max(0.5f, std::round(length * 4) / 4);
    return Cached(Key("rail", {length}), &p, [&] {
        ModelBuilder m;
        m.Box({0, 0.45f, 0}, {0.3f, 0.3f, length}, p.trim);
        m.Box({0, -0.1f, 0}, {0.2f, 0.2f, length}, p.metal);
        // Posts stand every 2.5 metres from the -z end. The clamp keeps a last post from sticking
        // out: with a length of 5.25 it ends exactly at the rail's end.
        for (float z = -length / 2 + 0.1f; z < length / 2 - 0.05f; z += 2.5f)
            m.Box({0, -0.3f, std::min(z + 0.05f, length / 2 - 0.1f)}, {0.25f, 0.6f, 0.2f}, p.metal);
        return m.Build();
    });
}

// The origin is the booth's middle, not its floor: it spans -1.5 to 1.5 in height, so the caller
// has to place it 1.5 above the ground.
Model Booth(const Palette& p) {
    return Cached("booth", &p, [&] {
        ModelBuilder m;
        m.Box({0, -0.9f, 0}, {3, 1.2f, 4}, p.wall);
        m.Box({0, 0.45f, 0}, {2.9f, 1.5f, 3.9f}, Shade(p.accent, 0.7f));
        m.Box({0, 1.35f, 0}, {3, 0.3f, 4}, p.roofAlt);
        return m.Build();
    });
}

Model BoothRoof(float length, const Palette& p) {
    return Cached(Key("booth roof", {length}), &p, [&] {
        ModelBuilder m;
        m.Box({0, 0, 0}, {length, 0.4f, 6}, p.trim);
        // The edge strips hang below the slab, with their outer faces level with its sides at 3
        // metres.
        m.Box({0, -0.3f, 2.9f}, {length, 0.3f, 0.2f}, p.accent);
        m.Box({0, -0.3f, -2.9f}, {length, 0.3f, 0.2f}, p.accent);
        return m.Build();
    });
}

Model Canopy(const Palette& p) {
    return Cached("canopy", &p, [&] {
        ModelBuilder m;
        m.Box({0, 0, 0}, {6, 0.4f, 10}, p.trim);
        m.Box({0, -0.05f, 0}, {6.2f, 0.3f, 10.2f}, p.accent);
        return m.Build();
    });
}

Model Pump(const Palette& p) {
    return Cached("pump", &p, [&] {
        ModelBuilder m;
        // Centred like the booth, from -1 to 1 in height, with its dark panel on the +X side.
        m.Box({0, -0.2f, 0}, {1.2f, 1.6f, 1}, p.accent);
        m.Box({0, 0.8f, 0}, {1.2f, 0.4f, 1}, p.trim);
        m.Box({0.62f, 0.1f, 0}, {0.06f, 0.5f, 0.4f}, Shade(p.metal, 0.5f));
        return m.Build();
    });
}

Model Post(float height, Vec4 colour) {
    // No palette is involved, so the colour itself goes into the key. Alpha can be left out
    // because Tri sets it to 1.
    return Cached(Key("post", {height, colour.r, colour.g, colour.b}), nullptr, [&] {
        return ModelBuilder().Box({0, 0, 0}, {0.6f, height, 0.6f}, colour).Build();
    });
}

Model Sign(const Palette& p) {
    return Cached("sign", &p, [&] {
        ModelBuilder m;
        m.Box({0, 0, 0}, {6, 2, 0.3f}, p.accent);
        // Slightly thicker than the board behind it, so it shows on both faces and leaves the
        // accent colour as a border.
        m.Box({0, 0, 0}, {5.4f, 1.5f, 0.36f}, p.trim);
        return m.Build();
    });
}

const std::vector<std::pair<std::string, Destination>>& DestinationNames() {
    static const std::vector<std::pair<std::string, Destination>> names = {
        {"depot", Destination::Depot},         {"sawmill", Destination::Sawmill},
        {"shop", Destination::Shop},           {"harbour", Destination::Harbour},
        {"port", Destination::Port},           {"farm", Destination::Farm},
        {"works", Destination::Works},         {"site", Destination::Site},
        {"truck stop", Destination::TruckStop}};
    return names;
}

// Searches the same list that names are read from, so both directions agree. A value not listed
// there is reported as "depot".
std::string NameOf(Destination d) {
    for (const auto& [name, value] : DestinationNames())
        if (value == d) return name;
    return "depot";
}

namespace {

// The destinations' pieces, each a model of its own so a truck meets each building's walls.
struct Yard {
    // A reference, so the palette must outlive the yard; the yard is a local of DestinationParts,
    // which received the palette.
    const Palette& p;
    float clear;
    std::vector<Part> parts;

    // Places are given relative to a line `clear` metres towards -X, and the yard extends further
    // that way. With a clear of 10, an x of -12 ends up at -22. Unlike the models above, the mesh
    // is not cached.
    void Add(const std::string& name, const ModelBuilder& m, Vec3 at, float yaw = 0, bool solid = true) {
        parts.push_back({name, m.Build(), {-clear + at.x, at.y, at.z}, yaw, solid});
    }
    // A shed with a pitched roof: its near wall `x` metres out, `w` deep, `l` long, `h` to the eaves.
    void Shed(const std::string& name, float x, float z, float w, float l, float h, Vec4 wall, Vec4 roof) {
        ModelBuilder m;
        m.Box({0, h / 2, 0}, {w, h, l}, wall);
        m.Gable({0, h, 0}, {w + 0.8f, w * 0.3f, l + 0.8f}, roof);
        // The door is 40 percent of the length but at most 8 metres: a shed 30 long would get 12
        // and is held to 8.
        m.Box({w / 2 + 0.05f, h * 0.4f, 0}, {0.1f, h * 0.75f, std::min(l * 0.4f, 8.0f)}, Shade(wall, 0.55f));
        // Half the depth is added so that `x` measures to the near wall: at 4 with a depth of 16
        // the centre lies at -12.
        Add(name, m, {-x - w / 2, 0, z});
    }
    // Each layer has one piece fewer than the one below, so 5 rows in 3 layers make 5 + 4 + 3 =
    // 12. The pieces lie along z.
    void Stack(const std::string& name, float x, float z, int rows, int layers, float r, float length,
               Vec4 c) {
        ModelBuilder m;
        for (int layer = 0; layer < layers; ++layer)
            for (int i = 0; i < rows - layer; ++i) {
                // Centring each layer on its own count shifts it by one radius, which drops its
                // pieces into the hollows below. That is why the layers rise by 1.7 radii and not
                // by 2; exact nesting would be about 1.73.
                const float across = (float(i) - float(rows - layer - 1) / 2) * 2 * r;
                const float y = r + float(layer) * r * 1.7f;
                m.Prism({across, y, -length / 2}, {across, y, length / 2}, r, r, 7,
                        Shade(c, 0.9f + 0.1f * float((i + layer) % 3)));
            }
        Add(name, m, {-x, 0, z});
    }
    void Barrels(const std::string& name, float x, float z, int n, Vec4 c) {
        ModelBuilder m;
        // Three barrels to a row, then a new row one metre along z: the fifth, i = 4, stands at x
        // = -1, z = 1.
        for (int i = 0; i < n; ++i) {
            const Vec3 at{-float(i % 3) * 1.0f, 0, float(i / 3) * 1.0f};
            m.Prism(at, at + Vec3{0, 1.2f, 0}, 0.42f, 0.42f, 8, Shade(c, 0.85f + 0.1f * float(i % 3)));
        }
        Add(name, m, {-x, 0, z});
    }
};

}  // namespace

// Returns the pieces of one destination, each with its place already shifted by `clear`. Every
// call makes new meshes, so a caller that needs them again should keep the result.
std::vector<Part> DestinationParts(Destination d, float clear, const Palette& p) {
    Yard y{p, clear, {}};
    // These colours are fixed: unlike those of the palette they are not tinted by the hour or
    // greyed by the weather.
    const Vec4 red{0.72f, 0.22f, 0.16f, 1}, blue{0.2f, 0.38f, 0.62f, 1}, orange{0.9f, 0.5f, 0.15f, 1},
        green{0.3f, 0.5f, 0.3f, 1}, yellow{0.92f, 0.72f, 0.2f, 1}, hay{0.88f, 0.76f, 0.38f, 1},
        logs{0.55f, 0.36f, 0.2f, 1}, brick{0.7f, 0.33f, 0.22f, 1};
    switch (d) {
        case Destination::Sawmill: {
            y.Shed("Sawmill Hall", 4, 10, 16, 30, 7, p.wall, p.roofAlt);
            y.Stack("Log Pile", 26, -12, 5, 3, 0.55f, 9, logs);
            y.Stack("Log Pile Far", 26, 4, 4, 3, 0.6f, 10, logs);
            ModelBuilder saw;
            saw.Prism({0, 0, 0}, {0, 14, 0}, 1.1f, 0.8f, 8, p.metal)
                .Prism({0, 14, 0}, {0, 15, 0}, 1.3f, 0.9f, 8, p.trim);
            y.Add("Sawmill Chimney", saw, {-12, 0, 30});
            break;
        }
        case Destination::Shop: {
            ModelBuilder shop;
            shop.Box({0, 2.2f, 0}, {12, 4.4f, 16}, p.wallAlt)
                .Gable({0, 4.4f, 0}, {12.8f, 3, 16.8f}, p.roof)
                .Box({6.05f, 1.6f, 0}, {0.1f, 2.2f, 10}, Shade(p.accent, 0.8f))
                .Box({7.2f, 3.3f, 0}, {2.4f, 0.15f, 14}, red);
            y.Add("Lakeside Shop", shop, {-9, 0, 10});
            ModelBuilder crates;
            // Two layers of three: i % 3 steps back from the front and i / 3 chooses the layer,
            // with centres at 0.6 and 1.8.
            for (int i = 0; i < 6; ++i)
                crates.Box({-float(i % 3) * 1.3f, 0.6f + float(i / 3) * 1.2f, 0}, {1.2f, 1.2f, 1.2f},
                           Shade(logs, 1.1f + 0.1f * float(i % 2)));
            y.Add("Crates", crates, {-1, 0, -6});
            ModelBuilder jetty;
            jetty.Box({0, 0.3f, 0}, {14, 0.4f, 3}, logs);
            for (int i = 0; i < 4; ++i)
                jetty.Box({-6.0f + 4 * float(i), -0.6f, 1.2f}, {0.3f, 1.4f, 0.3f}, logs);
            y.Add("Jetty", jetty, {-22, 0, 22});
            break;
        }
        case Destination::Harbour:
        case Destination::Port: {
            // Harbour and port share the store and the containers; the flag decides the number and
            // stacking of the containers and what stands beside them.
            const bool port = d == Destination::Port;
            y.Shed("Harbour Store", 4, 22, 14, 20, 6, p.wall, p.roofAlt);
            const Vec4 colours[] = {red, blue, orange, green, yellow};
            ModelBuilder boxes;
            const int rows = port ? 4 : 2;
            // A port has 12 columns stacked 1, 2, 3, 1, 2, 3 high and so on, 24 containers in all;
            // a harbour has 6 on the ground. The heights and colours come from the index, so the
            // yard looks the same on each visit. Moving two colours per layer keeps touching
            // containers in a column different.
            for (int i = 0; i < rows * 3; ++i)
                for (int layer = 0; layer < (port ? 1 + (i * 7) % 3 : 1); ++layer)
                    boxes.Box({-float(i % rows) * 2.9f, 1.3f + 2.6f * float(layer), float(i / rows) * 6.4f},
                              {2.5f, 2.6f, 6.1f}, colours[(i + layer * 2) % 5]);
            y.Add("Containers", boxes, {-2, 0, -20});
            if (port) {
                ModelBuilder crane;
                for (float z : {-6.0f, 6.0f})
                    for (float x : {0.0f, -16.0f}) crane.Box({x, 9, z}, {1, 18, 1}, orange);
                crane.Box({-8, 18.5f, 0}, {30, 1.6f, 2}, orange).Box({-3, 16.5f, 0}, {3, 2.4f, 2.4f}, p.trim);
                crane.Box({-8, 3, -6}, {17, 0.8f, 0.8f}, orange).Box({-8, 3, 6}, {17, 0.8f, 0.8f}, orange);
                y.Add("Gantry Crane", crane, {-18, 0, 2});
            } else {
                y.Barrels("Barrels", 2, 2, 12, blue);
                ModelBuilder light;
                // The red band is a wider sleeve around the tower, which is 1.9 in radius at 6
                // metres and 1.75 at 9, so it covers the wall without sharing its surface.
                light.Prism({0, 0, 0}, {0, 16, 0}, 2.2f, 1.4f, 8, {0.95f, 0.93f, 0.88f, 1})
                    .Prism({0, 6, 0}, {0, 9, 0}, 2.02f, 1.82f, 8, red)
                    .Prism({0, 16, 0}, {0, 18, 0}, 1.6f, 1.6f, 8, yellow)
                    .Prism({0, 18, 0}, {0, 20, 0}, 1.8f, 0, 8, red);
                y.Add("Lighthouse", light, {-40, 0, 0});
            }
            break;
        }
        case Destination::Farm: {
            ModelBuilder barn;
            barn.Box({0, 3.5f, 0}, {12, 7, 18}, red)
                .Gable({0, 7, 0}, {12.8f, 5, 18.8f}, p.roof)
                .Box({6.05f, 2.5f, 0}, {0.1f, 5, 6}, Shade(red, 0.55f))
                .Box({6.1f, 2.5f, 0}, {0.1f, 0.3f, 6.4f}, {0.95f, 0.92f, 0.85f, 1});
            y.Add("Barn", barn, {-7, 0, 12});
            ModelBuilder silo;
            silo.Prism({0, 0, 0}, {0, 14, 0}, 2.6f, 2.6f, 10, p.wallAlt)
                .Prism({0, 14, 0}, {0, 16.5f, 0}, 2.8f, 0, 10, p.metal);
            y.Add("Silo", silo, {-17, 0, -2});
            y.Stack("Hay Bales", 4, -12, 4, 2, 0.75f, 1.5f, hay);
            ModelBuilder fence;
            // Twelve posts stand from 0 to 33. The rails are centred at 16.5 and 33.2 long, so
            // they end level with the outer faces of the first and last post.
            for (int i = 0; i < 12; ++i) fence.Box({0, 0.6f, float(i) * 3}, {0.2f, 1.2f, 0.2f}, logs);
            fence.Box({0, 0.9f, 16.5f}, {0.1f, 0.15f, 33.2f}, logs)
                .Box({0, 0.5f, 16.5f}, {0.1f, 0.15f, 33.2f}, logs);
            y.Add("Fence", fence, {0, 0, -30});
            break;
        }
        case Destination::Works: {
            ModelBuilder hall;
            hall.Box({0, 4.5f, 0}, {18, 9, 32}, p.wallAlt);
            // Four roofs spaced 8 metres apart cover the hall's 32 metres, with a small gap
            // between neighbours that sets them off as separate bays.
            for (int i = 0; i < 4; ++i) hall.Gable({0, 9, -12 + 8 * float(i)}, {18, 2.5f, 7.6f}, p.metal);
            y.Add("Works Hall", hall, {-13, 0, 8});
            for (int i = 0; i < 2; ++i) {
                ModelBuilder chimney;
                chimney.Prism({0, 0, 0}, {0, 22, 0}, 1.4f, 1.0f, 8, brick)
                    .Prism({0, 19, 0}, {0, 20, 0}, 1.12f, 1.1f, 8, p.trim);
                // The number keeps the two names apart.
                y.Add("Chimney " + std::to_string(i + 1), chimney, {-26, 0, -2 + 10 * float(i)});
            }
            y.Stack("Pipe Stack", 3, -16, 5, 3, 0.5f, 12, p.metal);
            y.Stack("Coil Stack", 12, -18, 3, 1, 1.0f, 1.6f, Shade(p.metal, 0.8f));
            break;
        }
        case Destination::Site: {
            ModelBuilder frame;
            // For each storey the slab is centred at the top of its columns: the first columns run
            // from 0 to 3.2, and the second set starts from there.
            for (int f = 0; f < 3; ++f) {
                frame.Box({0, 3.2f * float(f + 1), 0}, {14, 0.4f, 14}, {0.7f, 0.7f, 0.68f, 1});
                for (float x : {-6.5f, 6.5f})
                    for (float z : {-6.5f, 6.5f})
                        frame.Box({x, 3.2f * float(f) + 1.6f, z}, {0.5f, 3.2f, 0.5f},
                                  {0.75f, 0.75f, 0.72f, 1});
            }
            y.Add("Building Frame", frame, {-9, 0, 12});
            ModelBuilder crane;
            // The jib is off centre, reaching 17 metres towards -X and 9 towards +X; the weight
            // hangs on the short side and the cable on the long one.
            crane.Box({0, 13, 0}, {1.4f, 26, 1.4f}, yellow).Box({-4, 26.5f, 0}, {26, 1, 1}, yellow);
            crane.Box({6, 25.2f, 0}, {3, 1.8f, 1.8f}, p.metal)
                .Box({-13, 24.5f, 0}, {0.08f, 3, 0.08f}, p.metal);
            y.Add("Tower Crane", crane, {-24, 0, -8});
            ModelBuilder bricks;
            for (int i = 0; i < 6; ++i)
                bricks.Box({-float(i % 3) * 1.6f, 0.55f, float(i / 3) * 1.6f}, {1.2f, 1.1f, 1.2f}, brick);
            y.Add("Brick Pallets", bricks, {-1, 0, -6});
            ModelBuilder mound;
            // The mound's centre is just above the ground, so its lower part is buried and the
            // visible part rises as a heap. The seed is fixed, so it keeps one shape.
            mound.Lump({0, 0.5f, 0}, {6, 2.5f, 5}, p.earth, 5);
            y.Add("Earth Mound", mound, {-6, 0, -22});
            ModelBuilder hut;
            hut.Box({0, 1.4f, 0}, {3, 2.8f, 6}, blue)
                .Box({1.55f, 1.6f, 0}, {0.1f, 1, 3}, Shade(p.accent, 0.8f));
            y.Add("Site Hut", hut, {-2, 0, 28});
            break;
        }
        case Destination::TruckStop: {
            ModelBuilder diner;
            diner.Box({0, 2, 0}, {10, 4, 22}, p.wallAlt)
                .Box({0, 4.2f, 0}, {10.4f, 0.4f, 22.4f}, red)
                .Box({5.05f, 1.8f, 0}, {0.1f, 1.6f, 18}, Shade(p.accent, 0.85f));
            y.Add("Diner", diner, {-8, 0, 14});
            ModelBuilder sign;
            sign.Prism({0, 0, 0}, {0, 9, 0}, 0.3f, 0.3f, 6, p.metal).Box({0, 10, 0}, {0.6f, 2.4f, 6}, red);
            y.Add("Truck Stop Sign", sign, {-2, 0, -4});
            ModelBuilder trailer;
            trailer.Box({0, 2.3f, 0}, {2.6f, 3, 12}, {0.85f, 0.85f, 0.82f, 1})
                .Box({0, 0.5f, -4}, {2.2f, 0.8f, 1}, Shade(p.metal, 0.4f));
            y.Add("Parked Trailer", trailer, {-20, 0, -16});
            break;
        }
        case Destination::Depot: {
            y.Shed("Depot Shed", 5, 14, 18, 26, 6.5f, p.wallAlt, p.metal);
            ModelBuilder tanks;
            // The tanks lie along z with their undersides at 0.2. The blocks beneath reach up to
            // 0.8, so they cut into the round hulls and carry them.
            for (int i = 0; i < 2; ++i)
                tanks
                    .Prism({float(i) * 5, 2.2f, -6}, {float(i) * 5, 2.2f, 6}, 2, 2, 10,
                           {0.9f, 0.9f, 0.86f, 1})
                    .Box({float(i) * 5, 0.4f, 0}, {3, 0.8f, 8}, p.metal);
            y.Add("Fuel Tanks", tanks, {-8, 0, -18});
            y.Barrels("Barrels", 2, -4, 9, orange);
            ModelBuilder office;
            office.Box({0, 1.6f, 0}, {4, 3.2f, 7}, p.wall)
                .Box({2.05f, 1.8f, 0}, {0.1f, 1.1f, 4}, Shade(p.accent, 0.8f));
            y.Add("Depot Office", office, {-2, 0, 34});
            break;
        }
    }
    return y.parts;
}

}  // namespace game::models
