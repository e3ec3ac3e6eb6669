/*
 * Checks the data prepared for drawing, without opening a window: PNG bytes and their checksums,
 * generated meshes, generated textures and styled text runs. The tests share no state. The mesh
 * tests lean on two helpers, one telling lane paint from other vertices and one checking that
 * triangles face the way their normals point.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/MeshBuilder.h"
#include "engine/render/Png.h"
#include "engine/render/RichText.h"
#include "engine/render/Textures.h"

namespace engine::render {
namespace {

TEST(Png, ReadsBackWhatItWrites) {
    // wide enough that the picture spans several stored blocks
    const int w = 300, h = 120;
    // That makes 108000 bytes, and a stored deflate block holds at most 65535, so one block can't
    // carry the picture.
    std::vector<uint8_t> px(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7 + i / 311);
    const auto img = DecodeStoredPng(EncodePng(w, h, 3, px.data()));
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->width, w);
    EXPECT_EQ(img->height, h);
    EXPECT_EQ(img->channels, 3);
    EXPECT_EQ(img->pixels, px);
}

TEST(Png, RefusesDamagedFiles) {
    const uint8_t px[4] = {1, 2, 3, 4};
    auto file = EncodePng(1, 1, 4, px);
    const auto img = DecodeStoredPng(file);
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->channels, 4);
    auto flipped = file;
    flipped.at(flipped.size() - 20) ^= 0x40;  // inside the picture data: the chunk's CRC no longer matches
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // The cut file still has its signature and so is called damaged, while the empty one has none
    // and is not a PNG at all.
    for (const Case& c : {Case{flipped, "a damaged PNG"},
                          Case{{file.begin(), file.begin() + 30}, "a damaged PNG"}, Case{{}, "not a PNG"}}) {
        const auto refused = DecodeStoredPng(c.bytes);
        ASSERT_FALSE(refused) << c.why;
        EXPECT_EQ(refused.error(), c.why);
    }
    const Status written = WritePng("/nonexistent-folder/x.png", 1, 1, 4, px);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST(Png, KnownChecksums) {
    const std::string text = "123456789";
    // Fixed values catch a mistake that the encoder and decoder share, which a round trip would
    // let through. This is the standard CRC-32 check value for these nine digits.
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>("Wikipedia"), 9), 0x11E60398u);
}

// The white paint of lane markings (the embankments are painted earth).
bool IsMarking(const Vertex& v) {
    // Alpha tells paint from bare surface, and the high red tells white paint from earth.
    return v.color.a > 0.5f && v.color.r > 0.9f;
}

size_t PaintVertices(const MeshData& m) {
    return size_t(std::count_if(m.vertices.begin(), m.vertices.end(), IsMarking));
}

// Every triangle turns counter-clockwise around its vertices' normals.
bool Outward(const MeshData& m) {
    // Testing i + 2 keeps the loop from reading past the end if the index count is not a multiple
    // of three.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        // The three normals are summed because they differ across a triangle on a curved surface.
        // Triangles with no area give 0 and pass.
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
        // The corner of a unit cube is the farthest point allowed: half its diagonal is about
        // 0.866.
        for (const Vertex& v : m.vertices) EXPECT_LE(glm::length(v.position), 0.87f);  // one unit across
    }
    Mesh box;
    // Six faces with four corners each: corners are not shared between faces, because each face
    // needs its own normal. A default Mesh is a box.
    EXPECT_EQ(BuildMesh(box).vertices.size(), 24u);
}

TEST(MeshBuilder, RoadStripsCarryLaneMarkingsWhenAsked) {
    Mesh road;
    road.shape = Mesh::Shape::Strip;
    // The second segment bends, with a length of sqrt(30² + 100²), about 104.4, which with the
    // first 100 gives the 204 m used below.
    road.points = {{0, 0, 0}, {0, 0, 100}, {30, 0, 200}};
    road.width = 12;
    const MeshData plain = BuildMesh(road);
    EXPECT_EQ(PaintVertices(plain), 0u);
    EXPECT_TRUE(Outward(plain));
    road.laneMarkings = true;
    const MeshData marked = BuildMesh(road);
    // two edge lines of two segments, and dashes every 10 m along about 204 m of centre line
    const size_t quads = PaintVertices(marked) / 4;
    // The edge lines give 2 x 2 = 4 quads and the dashes about 204 / 10 = 20, with some room for
    // how the ends are handled.
    EXPECT_GE(quads, 4u + 19u);
    EXPECT_LE(quads, 4u + 23u);
    for (const Vertex& v : marked.vertices) {
        if (IsMarking(v)) {
            // The road lies at y = 0, so the paint's height is the lift itself.
            EXPECT_NEAR(v.position.y, road::kPaintLift, 1e-5);
        }
    }
    // The key has to differ whenever the built mesh would, here by the markings and below by a
    // single moved point, or two different roads would pass for the same one.
    EXPECT_NE(MeshKey(road), MeshKey(Mesh{road.shape, road.points, road.width, false}));
    Mesh moved = road;
    moved.points[2].x += 1;
    EXPECT_NE(MeshKey(road), MeshKey(moved));
    // A single point makes no segment, so the strip comes out empty.
    road.points.resize(1);
    EXPECT_TRUE(BuildMesh(road).vertices.empty());
}

TEST(Textures, TileSeamlesslyAndKnowTheirNames) {
    for (const char* name : {"asphalt", "water", "grass"}) {
        ASSERT_TRUE(IsKnownTexture(name));
        const TextureImage t = MakeTexture(name, 64);
        ASSERT_EQ(t.rgba.size(), 64u * 64 * 4);
        // the left and right columns are neighbours when the texture repeats
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int c = 0; c < 3; ++c)
                worst = std::max(
                    worst, std::abs(int(t.rgba[(y * 64) * 4 + c]) - int(t.rgba[(y * 64 + 63) * 4 + c])));
        // The limit leaves room for the texture's own grain between neighbouring pixels but
        // catches a hard seam. Only the left and right edges are compared.
        EXPECT_LT(worst, 60) << name;
    }
    EXPECT_FALSE(IsKnownTexture("marble"));
    // An unknown name still gives a usable picture, opaque white in every pixel.
    const TextureImage white = MakeTexture("marble", 4);
    EXPECT_TRUE(std::all_of(white.rgba.begin(), white.rgba.end(), [](uint8_t b) { return b == 255; }));
}

TEST(RichText, SplitsStylesAndLeavesUnknownTagsAlone) {
    const Vec4 white{1, 1, 1, 1};
    // The unknown tag starts no run of its own: it stays in the plain text with the space before
    // it and the mark after it, which makes five runs and not more.
    auto runs = ParseRichText("Earn <color=#FF0000>300</color> <b>now</b> <blink>!", white, false, 40);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Earn ");
    EXPECT_EQ(runs[1].text, "300");
    EXPECT_EQ(runs[1].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_EQ(runs[3].text, "now");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[4].text, " <blink>!");
    EXPECT_FALSE(runs[4].bold);
    runs = ParseRichText("a <size=60>b</size> <blink>", white, false, 40);
    // The closing tag ends the 60-point run, so the text after it is a separate run.
    EXPECT_EQ(runs.back().text, " <blink>");
    EXPECT_FLOAT_EQ(runs[1].size, 60);
    EXPECT_EQ(ParseColor("orange"), Vec4(1, 0.65f, 0, 1));
    // Five digits don't make a colour, so the result is empty and not a guess.
    EXPECT_FALSE(ParseColor("#12345").has_value());
}

}  // namespace
}  // namespace engine::render
