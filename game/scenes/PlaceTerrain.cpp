/*
 * Shapes the ground around a road and turns it into coloured, collidable tiles. The field's
 * constructor files the road's segments into a coarse grid, so a height query measures only the
 * segments listed for its own cell. A height starts as rolling plain, is bent to meet the road,
 * then gives way to flat patches and last to rivers, so the order of those steps decides who wins.
 * The tile builder samples that field once per grid corner, then cuts the shared heights into
 * tiles that carry both a faceted mesh and a collider.
 */
#include "game/scenes/PlaceTerrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Material.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"

namespace game {

using engine::Vec3;
using engine::Vec4;

namespace {

// Eases from 0 at `a` to 1 at `b`, level at both ends and held outside them. `a` must differ from
// `b`, as their difference is the divisor.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The casts to unsigned let negative cells wrap predictably, so a cell and seed give the same
// value on every run. The low 24 bits fit a float exactly, and the result runs from 0 to 1
// inclusive.
float Hash(int x, int z, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Smooth value noise from 0 to 1 with features `scale` metres apart.
float Noise(float x, float z, float scale, uint32_t seed) {
    x /= scale;
    z /= scale;
    // floor, not a plain cast, which would round towards zero and fold the cells either side of
    // the origin together.
    const int ix = int(std::floor(x)), iz = int(std::floor(z));
    const float fx = Smooth(0, 1, x - float(ix)), fz = Smooth(0, 1, z - float(iz));
    const float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed),
                d = Hash(ix + 1, iz + 1, seed);
    return (a + (b - a) * fx) * (1 - fz) + (c + (d - c) * fx) * fz;
}

// How far outside a patch a point lies (negative inside), on the plan.
float Outside(const GroundPatch& p, float x, float z) {
    const Vec3 d{x - p.centre.x, 0, z - p.centre.z};
    // The offset is turned into the patch's own axes, which takes `along` to be a unit vector on
    // the plan.
    const float along = std::fabs(d.x * p.along.x + d.z * p.along.z);
    const float across = std::fabs(d.x * p.along.z - d.z * p.along.x);
    const float ox = across - p.halfAcross, oz = along - p.halfAlong;
    const float out = std::hypot(std::max(ox, 0.0f), std::max(oz, 0.0f));
    // Inside, both excesses are negative and the larger one is the nearest edge: -3 and -10 give
    // -3.
    return out > 0 ? out : std::max(ox, oz);
}

constexpr float kRoadReach = 220;  // metres from the road past which the hills forget it
// Width in metres of the blend around a flat patch; river banks and wet ground use multiples of
// it.
constexpr float kBank = 12;

}  // namespace

TerrainField::TerrainField(TerrainShape shape) : shape_(std::move(shape)) {
    const auto& pts = shape_.road.points();
    lo_ = Vec3(1e9f);
    hi_ = Vec3(-1e9f);
    for (const Vec3& p : pts) {
        lo_ = glm::min(lo_, p);
        hi_ = glm::max(hi_, p);
    }
    // Without points the sentinels would stay inverted and give a nonsensical grid size.
    if (pts.empty()) lo_ = hi_ = Vec3(0);
    lo_ -= Vec3(shape_.reach, 0, shape_.reach);
    hi_ += Vec3(shape_.reach, 0, shape_.reach);
    columns_ = int((hi_.x - lo_.x) / cell_) + 1;
    rows_ = int((hi_.z - lo_.z) / cell_) + 1;
    buckets_.assign(size_t(columns_ * rows_), {});
    // each segment in every cell within the road's reach of it
    const int pad = int(std::ceil(kRoadReach / cell_));
    // The padding guarantees that a road within kRoadReach of a point is listed in that point's
    // cell. Farther segments may be missed, which is harmless to the lift and hills because their
    // fades have levelled out by then.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec3 a = glm::min(pts[i], pts[i + 1]), b = glm::max(pts[i], pts[i + 1]);
        const int x0 = std::max(0, int((a.x - lo_.x) / cell_) - pad),
                  x1 = std::min(columns_ - 1, int((b.x - lo_.x) / cell_) + pad);
        const int z0 = std::max(0, int((a.z - lo_.z) / cell_) - pad),
                  z1 = std::min(rows_ - 1, int((b.z - lo_.z) / cell_) + pad);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) buckets_[size_t(z * columns_ + x)].push_back(uint32_t(i));
    }
}

// Returns the plan distance and the road's height at the closest spot. Off the grid, or in a cell
// with no segments, the distance stays 1e9, which Height reads as no road.
TerrainField::Near TerrainField::NearestRoad(float x, float z) const {
    Near best{1e9f, shape_.groundY};
    const int cx = int((x - lo_.x) / cell_), cz = int((z - lo_.z) / cell_);
    if (cx < 0 || cz < 0 || cx >= columns_ || cz >= rows_) return best;
    const auto& pts = shape_.road.points();
    for (uint32_t i : buckets_[size_t(cz * columns_ + cx)]) {
        const Vec3 a = pts[i], b = pts[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
        // Clamping keeps the closest spot on the segment; a segment with no length on the plan
        // uses its first point.
        const float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (z - a.z) * dz) / len2, 0.0f, 1.0f) : 0;
        const float d = std::hypot(x - (a.x + dx * t), z - (a.z + dz * t));
        if (d < best.distance) best = {d, a.y + (b.y - a.y) * t};
    }
    return best;
}

float TerrainField::Height(float x, float z) const {
    const TerrainShape& s = shape_;
    const Near road = NearestRoad(x, z);
    const float d = road.distance, top = road.height - s.vergeDrop;

    // the plain, lifted towards the road where it climbs, and hills away from it
    const float lift =
        road.distance < 1e8f ? (road.height - s.groundY) * 0.72f * (1 - Smooth(30, kRoadReach, d)) : 0;
    // The weights add up to 1, so the sum stays within 0 to 1 and `s.hills` is the tallest a hill
    // can get.
    const float hills = Noise(x, z, 190, s.seed) * 0.7f + Noise(x, z, 70, s.seed + 7) * 0.3f;
    const float natural = s.groundY + lift + s.hills * hills * Smooth(45, 150, d);

    const float inner = s.roadWidth / 2 + s.verge + 2;
    float h;
    if (d < inner) {
        h = top - 0.3f;
    } else {
        // The slope's run is twice the height difference, within limits: 5 m of difference takes
        // 10 m, 30 m is held to 40.
        const float run = std::clamp(2 * std::fabs(top - natural), 6.0f, 40.0f);
        const float t = Smooth(inner, inner + run, d);
        h = top - 0.1f + (natural - top + 0.1f) * t;
    }
    for (const GroundPatch& p : s.flats) {
        // Full weight inside the patch, none from kBank outside it. Where patches overlap, the
        // later one has the last say.
        const float k = 1 - Smooth(0, kBank, Outside(p, x, z));
        h += (p.height - h) * k;
    }
    for (const GroundPatch& p : s.rivers) {
        const float out = Outside(p, x, z);
        // First the land is lifted to at least 0.6 above the water, fully up to 12 m out and
        // fading by 36 m; only then is the bed cut, from 8 m outside down to full depth 6 m
        // inside. Reversed, the lift would fill the bed again.
        const float raise = 1 - Smooth(kBank, 3 * kBank, out);
        const float bank = std::max(h, p.surface + 0.6f);
        h += (bank - h) * raise;
        h += (p.height - h) * (1 - Smooth(-6, 8, out));
    }
    // never over the verge, where the driving rules expect the flat
    if (d < s.roadWidth / 2 + s.verge + 1) {
        // Flats may have raised the ground here, so it is capped again, except within 8 m of a
        // river, where the bed and bank keep their shape.
        bool river = false;
        for (const GroundPatch& p : s.rivers) river = river || Outside(p, x, z) < 8;
        if (!river) h = std::min(h, top - 0.3f);
    }
    return h;
}

// Tells the colouring where ground may look damp: around low-lying flats, and twice as far out
// around rivers.
bool TerrainField::Wet(float x, float z) const {
    for (const GroundPatch& p : shape_.flats)
        if (p.height < shape_.groundY + 0.5f && Outside(p, x, z) < kBank) return true;
    for (const GroundPatch& p : shape_.rivers)
        if (Outside(p, x, z) < 2 * kBank) return true;
    return false;
}

int BuildTerrain(engine::World& w, engine::GameObject* parent, const std::string& name,
                 const TerrainField& field, const models::Palette& palette) {
    const Vec3 lo = field.lo(), hi = field.hi();
    // Rounded up so the grid covers the whole field; the last row or column may overshoot by part
    // of a cell.
    const int nx = int(std::ceil((hi.x - lo.x) / kTerrainCell)),
              nz = int(std::ceil((hi.z - lo.z) / kTerrainCell));
    // every corner's height once; the outermost ring dives under the far plain
    std::vector<float> height(size_t((nx + 1) * (nz + 1)));
    const float rim = field.shape().groundY - 1.6f;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const bool edge = i == 0 || j == 0 || i == nx || j == nz;
            // Neighbouring tiles read their common edge from this one array, so no cracks open
            // between them.
            height[size_t(j * (nx + 1) + i)] =
                edge ? rim : field.Height(lo.x + float(i) * kTerrainCell, lo.z + float(j) * kTerrainCell);
        }
    auto corner = [&](int i, int j) {
        return Vec3{lo.x + float(i) * kTerrainCell, height[size_t(j * (nx + 1) + i)],
                    lo.z + float(j) * kTerrainCell};
    };
    const float groundY = field.shape().groundY;
    auto facetColour = [&](Vec3 centre, Vec3 n, int i, int j) {
        // Both triangles of a cell share one of five brightness steps from 0.93 to 1.03; i = 2, j
        // = 1 gives 27 % 5 = 2, so 0.98.
        const float jitter = 0.93f + 0.1f * float((i * 7 + j * 13) % 5) / 4;
        Vec4 c = palette.grass;
        // Grass starts drying 4 m above the plain and is driest at 18 m; 11 m gives 0.5, a 40%
        // mix.
        const float dry = std::clamp((centre.y - groundY - 4) / 14, 0.0f, 1.0f);
        c = glm::mix(c, palette.grassDry, dry * 0.8f);
        // A smaller `n.y` means a steeper facet: earth shows from about 31 degrees, and rock
        // covers it from about 46.
        if (n.y < 0.86f) c = glm::mix(c, palette.earth, std::clamp((0.86f - n.y) * 5, 0.0f, 1.0f));
        if (n.y < 0.7f) c = glm::mix(c, palette.rock, 0.6f);
        // Comes last because it replaces the slope and height colours; the height limit keeps high
        // ground near water from looking damp.
        if (field.Wet(centre.x, centre.z) && centre.y < groundY + 1.5f)
            c = glm::mix(palette.earth, palette.grassDry, 0.5f);
        return Vec4(glm::vec3(c) * jitter, 1);
    };

    int tiles = 0;
    for (int tj = 0; tj < nz; tj += kTerrainTileCells)
        for (int ti = 0; ti < nx; ti += kTerrainTileCells) {
            const int i1 = std::min(nx, ti + kTerrainTileCells), j1 = std::min(nz, tj + kTerrainTileCells);
            auto geometry = std::make_shared<engine::MeshGeometry>();
            // The collider gets corners shared between triangles, while the drawn mesh repeats
            // them per triangle to keep its facets flat.
            std::vector<Vec3> corners;
            std::vector<uint32_t> indices;
            const int across = i1 - ti + 1;
            for (int j = tj; j <= j1; ++j)
                for (int i = ti; i <= i1; ++i) corners.push_back(corner(i, j));
            geometry->vertices.reserve(size_t((i1 - ti) * (j1 - tj) * 6));
            for (int j = tj; j < j1; ++j)
                for (int i = ti; i < i1; ++i) {
                    // Turns grid coordinates into an index within this tile's own corners, row by
                    // row.
                    const auto at = [&](int a, int b) { return uint32_t((b - tj) * across + (a - ti)); };
                    // the diagonal alternates, so the facets do not all lean one way
                    const bool flip = (i + j) % 2 == 1;
                    const uint32_t tris[2][3] = {
                        {at(i, j), flip ? at(i + 1, j + 1) : at(i, j + 1), at(i + 1, j)},
                        {flip ? at(i, j) : at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)}};
                    for (const auto& t : tris) {
                        // counter-clockwise seen from above, as the renderer and the collider want
                        const Vec3 a = corners[t[0]], b = corners[t[1]], c = corners[t[2]];
                        // The upward part depends only on the plan, so it is the cell's area
                        // whatever the heights, and the normal never has zero length.
                        Vec3 n = glm::cross(b - a, c - a);
                        uint32_t t1 = t[1], t2 = t[2];
                        if (n.y < 0) {
                            n = -n;
                            std::swap(t1, t2);
                        }
                        n = glm::normalize(n);
                        indices.insert(indices.end(), {t[0], t1, t2});
                        const Vec4 colour = facetColour((a + b + c) / 3.0f, n, i, j);
                        // Taken before the three corners are added, so it points at the first of
                        // them.
                        const auto base = uint32_t(geometry->vertices.size());
                        for (uint32_t k : {t[0], t1, t2})
                            geometry->vertices.push_back({corners[k], n, colour});
                        geometry->indices.insert(geometry->indices.end(), {base, base + 1, base + 2});
                    }
                }
            engine::GameObject* tile = w.CreateObject(name + " " + std::to_string(++tiles), parent);
            auto* r = tile->AddComponent<engine::MeshRenderer>();
            r->mesh.shape = engine::Mesh::Shape::Geometry;
            r->mesh.geometry = std::move(geometry);
            // The corners and indices are given away here, so nothing may read them afterwards;
            // the next tile starts with fresh ones.
            tile->AddComponent<engine::MeshCollider>()->SetMesh(std::move(corners), std::move(indices));
        }
    return tiles;
}

}  // namespace game
