#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/MeshBuilder.h"

namespace engine::render {
namespace {

// The white paint of lane markings (the embankments are painted earth).
bool IsMarking(const Vertex& v) {
    return v.color.a > 0.5f && v.color.r > 0.9f;
}

size_t PaintVertices(const MeshData& m) {
    return size_t(std::count_if(m.vertices.begin(), m.vertices.end(), IsMarking));
}

// Every triangle turns counter-clockwise around its vertices' normals.
bool Outward(const MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position),
                     a.normal + b.normal + c.normal) < 0)
            return false;
    }
    return true;
}

TEST(MeshBuilder, ShapesAreClosedAndFaceOutwards) {
    for (Mesh::Shape shape :
         {Mesh::Shape::Box, Mesh::Shape::Cylinder, Mesh::Shape::Plane, Mesh::Shape::Sphere}) {
        Mesh mesh;
        mesh.shape = shape;
        const MeshData m = BuildMesh(mesh);
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_TRUE(Outward(m)) << int(shape);
        for (const Vertex& v : m.vertices) EXPECT_LE(glm::length(v.position), 0.87f);  // one unit across
    }
    Mesh box;
    EXPECT_EQ(BuildMesh(box).vertices.size(), 24u);
}

TEST(MeshBuilder, RoadStripsCarryLaneMarkingsWhenAsked) {
    Mesh road;
    road.shape = Mesh::Shape::Strip;
    road.points = {{0, 0, 0}, {0, 0, 100}, {30, 0, 200}};
    road.width = 12;
    const MeshData plain = BuildMesh(road);
    EXPECT_EQ(PaintVertices(plain), 0u);
    EXPECT_TRUE(Outward(plain));
    road.laneMarkings = true;
    const MeshData marked = BuildMesh(road);
    // two edge lines of two segments, and dashes every 10 m along about 204 m of centre line
    const size_t quads = PaintVertices(marked) / 4;
    EXPECT_GE(quads, 4u + 19u);
    EXPECT_LE(quads, 4u + 23u);
    for (const Vertex& v : marked.vertices) {
        if (IsMarking(v)) {
            EXPECT_NEAR(v.position.y, road::kPaintLift, 1e-5);
        }
    }
    EXPECT_NE(MeshKey(road), MeshKey(Mesh{road.shape, road.points, road.width, false, {}}));
    Mesh moved = road;
    moved.points[2].x += 1;
    EXPECT_NE(MeshKey(road), MeshKey(moved));
    road.points.resize(1);
    EXPECT_TRUE(BuildMesh(road).vertices.empty());
}

// A built model is drawn as it was made, and two renderers share its upload only when they show
// the same geometry (a copy is another one).
TEST(MeshBuilder, GeometryIsDrawnAsMadeAndCachedByIdentity) {
    auto tri = std::make_shared<MeshGeometry>();
    tri->vertices = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0, 1}},
                     {{0, 0, 1}, {0, 1, 0}, {1, 0, 0, 1}},
                     {{1, 0, 0}, {0, 1, 0}, {1, 0, 0, 1}}};
    tri->indices = {0, 1, 2};
    Mesh a;
    a.shape = Mesh::Shape::Geometry;
    a.geometry = tri;
    const MeshData m = BuildMesh(a);
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.indices, tri->indices);
    EXPECT_EQ(m.vertices[1].position, Vec3(0, 0, 1));
    EXPECT_EQ(m.vertices[2].color, Vec4(1, 0, 0, 1));
    EXPECT_TRUE(Outward(m));

    Mesh same = a, copy = a, none;
    copy.geometry = std::make_shared<MeshGeometry>(*tri);
    none.shape = Mesh::Shape::Geometry;
    EXPECT_EQ(MeshKey(same), MeshKey(a));
    EXPECT_NE(MeshKey(copy), MeshKey(a));
    EXPECT_TRUE(BuildMesh(none).vertices.empty());
}

}  // namespace
}  // namespace engine::render
