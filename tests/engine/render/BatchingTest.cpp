/*
 * Checks the merging of still scenery into larger meshes at two levels. AppendPart bakes one mesh
 * into another with a transform, a tint and a texture scale and offset. StaticBatches is offered
 * each piece anew every frame between Begin and End, groups the pieces by tile and texture, and
 * returns from End the tiles it had to build again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Batching.h"

namespace engine::render {
namespace {

Mesh Shape(Mesh::Shape s) {
    Mesh m;
    m.shape = s;
    return m;
}

// The piece keeps a pointer to the mesh, so the mesh must outlive it. The key is taken here, so a
// later change to the mesh would not show in it.
StaticPiece Piece(const Mesh& mesh, Vec3 at, Vec4 color = {1, 1, 1, 1}, std::string texture = {}) {
    StaticPiece p;
    p.mesh = &mesh;
    p.meshKey = MeshKey(mesh);
    p.model = glm::translate(glm::mat4(1.0f), at);
    p.color = color;
    p.texture = std::move(texture);
    return p;
}

size_t Vertices(const StaticBatches& b) {
    size_t n = 0;
    for (const auto& batch : b.batches()) n += batch.data.vertices.size();
    return n;
}

TEST(Batching, AMergedMeshHoldsItsPartsWhereTheyStandTintedAndWoundOutwards) {
    const MeshData box = BuildMesh(Shape(Mesh::Shape::Box));
    MeshData out;
    // Scaling applies first, then the move: a corner at x = 0.5 goes to 1 and then to 11.
    const glm::mat4 moved =
        glm::translate(glm::mat4(1.0f), Vec3(10, 0, 0)) * glm::scale(glm::mat4(1.0f), Vec3(2));
    AppendPart(out, box, moved, {0.5f, 0.25f, 1, 1}, {2, 2, 0.5f, 0});
    // Mirroring one axis reverses the winding of a triangle, so the merge has to turn the indices
    // round for this part.
    const glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), Vec3(-1, 1, 1));
    AppendPart(out, box, mirrored, {1, 1, 1, 1}, {1, 1, 0, 0});
    ASSERT_EQ(out.vertices.size(), 2 * box.vertices.size());
    ASSERT_EQ(out.indices.size(), 2 * box.indices.size());
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        const Vertex& v = out.vertices[i];
        EXPECT_EQ(v.position, box.vertices[i].position * 2.0f + Vec3(10, 0, 0));
        // The last argument of AppendPart is the scale in its first two numbers and the offset in
        // the other two, so u = 1 becomes 2.5.
        EXPECT_EQ(v.uv, box.vertices[i].uv * 2.0f + Vec2(0.5f, 0));
        // Alpha stays 0 although the tint's is 1, because a vertex's alpha marks it as painted and
        // is not opacity.
        EXPECT_EQ(v.color, Vec4(0.5f, 0.25f, 1, 0));
    }
    // every triangle still turns counter-clockwise around its outward normal, mirrored or not
    for (size_t i = 0; i < out.indices.size(); i += 3) {
        const Vertex &a = out.vertices[out.indices[i]], &b = out.vertices[out.indices[i + 1]],
                     &c = out.vertices[out.indices[i + 2]];
        // The strict comparison also rejects triangles with no area, and the first corner's normal
        // is enough because a box face is flat.
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0) << i;
    }
}

TEST(Batching, PaintedVerticesKeepTheirColour) {
    Mesh road = Shape(Mesh::Shape::Strip);
    road.points = {{0, 0, 0}, {0, 0, 20}};
    road.width = 6;
    road.laneMarkings = true;
    const MeshData part = BuildMesh(road);
    MeshData out;
    // The tint is nearly black, so a painted vertex that took it would differ clearly from the
    // original.
    AppendPart(out, part, glm::mat4(1.0f), {0.1f, 0.1f, 0.1f, 1}, {1, 1, 0, 0});
    for (size_t i = 0; i < part.vertices.size(); ++i)
        if (part.vertices[i].color.a == 1) EXPECT_EQ(out.vertices[i].color, part.vertices[i].color);
}

TEST(Batching, PiecesMergePerTileAndTextureAndOnlyAChangedTileIsBuiltAgain) {
    const Mesh box = Shape(Mesh::Shape::Box), ball = Shape(Mesh::Shape::Sphere);
    const size_t boxV = BuildMesh(box).vertices.size(), ballV = BuildMesh(ball).vertices.size();
    // Tiles are 100 units wide, and with a wait of 0 a piece is merged in the first frame it is
    // offered.
    StaticBatches b(100, 0);
    // Only the addresses matter: they tell which piece is which from one frame to the next.
    int owners[4];
    auto frame = [&](Vec3 last) {
        b.Begin();
        EXPECT_TRUE(b.Add(&owners[0], Piece(box, {10, 0, 10})));
        EXPECT_TRUE(b.Add(&owners[1], Piece(ball, {20, 0, 50}, {1, 0, 0, 1})));
        EXPECT_TRUE(b.Add(&owners[2], Piece(box, {30, 0, 30}, {1, 1, 1, 1}, "grass")));
        EXPECT_TRUE(b.Add(&owners[3], Piece(box, last)));
        return b.End();
    };
    EXPECT_EQ(frame({150, 0, 10}).size(), 2u);  // both tiles, the first time
    EXPECT_EQ(b.batches().size(), 3u);          // tile (0,0) plain and grass, tile (1,0) plain
    EXPECT_EQ(Vertices(b), 3 * boxV + ballV);
    EXPECT_TRUE(frame({150, 0, 10}).empty());  // nothing changed
    const auto rebuilt = frame({160, 0, 10});  // one piece moved within its tile
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0], (StaticBatches::Tile{1, 0}));
    // The box is one unit across and centred at (160, 0, 10), so its low corner is half a unit
    // less on each axis. The old place at 150 must no longer count.
    for (const auto& batch : b.batches())
        if (batch.tile == StaticBatches::Tile{1, 0}) EXPECT_EQ(batch.bounds.lo, Vec3(159.5f, -0.5f, 9.5f));
    // The tile at x = 160 loses its piece and the one at x = -10 gains it, so both are reported.
    EXPECT_EQ(frame({-10, 0, 10}).size(), 2u);  // moved to another tile: both change
    EXPECT_EQ(Vertices(b), 3 * boxV + ballV);
}

TEST(Batching, WhatKeepsChangingStaysOutUntilItSettles) {
    const Mesh box = Shape(Mesh::Shape::Box);
    StaticBatches b(100, 3);
    int owner = 0;
    std::vector<bool> merged;
    for (int f = 0; f < 8; ++f) {
        b.Begin();
        // x runs 0, 1, 2, 3, 3, 3, 3, 3. Frame 3 is the last change, frames 4 to 6 are the three
        // unchanged ones that the wait of 3 asks for, and so Add first accepts the piece in frame
        // 6.
        const float x = float(std::min(f, 3));  // moves for four frames, then stands
        merged.push_back(b.Add(&owner, Piece(box, {x, 0, 0})));
        b.End();
    }
    EXPECT_EQ(merged, (std::vector<bool>{false, false, false, false, false, false, true, true}));
    EXPECT_EQ(b.batches().size(), 1u);
}

}  // namespace
}  // namespace engine::render
