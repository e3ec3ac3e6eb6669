#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Material.h"
#include "engine/core/Math.h"

namespace engine::render {

// rgb tints the material; a = paint: 1 draws rgb as is (lane markings, embankments), ignoring material
// and texture.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color{1, 1, 1, 0};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise around the outward normal
};

// The vertices of a mesh shape, in the object's local space. Box, cylinder (along Y), plane (in XZ,
// facing up) and sphere are one unit across and centred on the origin. A strip is a road surface
// through its points, mitred at the joins, with embankments below its edges, end caps and, when
// asked, solid edge lines and a dashed centre line.
MeshData BuildMesh(const Mesh& mesh);

// A key that is equal for meshes that build the same vertices (strips hash their points).
uint64_t MeshKey(const Mesh& mesh);

namespace road {
inline constexpr float kEmbankmentDrop = 1.5f;  // m below the surface
inline constexpr float kEmbankmentRun = 2.0f;   // m outwards
inline constexpr float kLineWidth = 0.15f;
inline constexpr float kEdgeLineInset = 0.35f;
inline constexpr float kDash = 4, kGap = 6;
inline constexpr float kPaintLift = 0.03f;
}  // namespace road

}  // namespace engine::render
