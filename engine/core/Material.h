#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

struct TextureSlot {
    std::string texture;  // a procedural texture's name ("water", "asphalt", ...)
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

// Colour and named textures with offsets ("_MainTex"); the renderer only draws it.
class Material {
public:
    std::string name;
    Vec4 color{1, 1, 1, 1};
    std::map<std::string, TextureSlot> textures;
    // Lamps, headlights and lit windows: drawn at full brightness once the environment's lamps are
    // on, whatever the sun does; lit as any other surface by day.
    bool emissive = false;

    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
};

// Triangles made by a model builder, in the object's local space. A vertex's colour tints the
// material when its alpha is 0 and is drawn as it is when its alpha is 1 (a painted facet).
struct MeshGeometry {
    struct Vertex {
        Vec3 position{0, 0, 0};
        Vec3 normal{0, 1, 0};
        Vec4 color{1, 1, 1, 0};
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise around the outward normal

    // Tells geometries apart for the renderer's cache; a copy is another geometry.
    const uint64_t id = NextId();
    MeshGeometry() = default;
    MeshGeometry(const MeshGeometry& o) : vertices(o.vertices), indices(o.indices) {}
    MeshGeometry& operator=(const MeshGeometry&) = delete;

private:
    static uint64_t NextId();
};

// A mesh described by its shape; the renderer builds the vertices.
struct Mesh {
    enum class Shape { Box, Cylinder, Plane, Sphere, Strip, Geometry };
    Shape shape = Shape::Box;
    // Strip: a ribbon through these points (road surfaces), `width` wide.
    std::vector<Vec3> points;
    float width = 1;
    bool laneMarkings = false;
    // Geometry: shared by every renderer that shows the same model, so it is built and uploaded once.
    std::shared_ptr<const MeshGeometry> geometry;
};

// Draws a mesh with materials. `sharedMaterial` is the asset's; `material()` gives this
// renderer its own copy on first use, so changing it leaves other renderers alone.
class MeshRenderer : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(MeshRenderer);
    Mesh mesh;
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    // Scenery that stays where it is built: the renderer merges it with its neighbours into a few
    // large meshes. Moving it still shows; it costs its tile a rebuild.
    bool isStatic = false;
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    bool ownsMaterial_ = false;
};

}  // namespace engine
