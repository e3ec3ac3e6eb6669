#pragma once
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

    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
};

// A mesh described by its shape; the renderer builds the vertices.
struct Mesh {
    enum class Shape { Box, Cylinder, Plane, Sphere, Strip };
    Shape shape = Shape::Box;
    // Strip: a ribbon through these points (road surfaces), `width` wide.
    std::vector<Vec3> points;
    float width = 1;
    bool laneMarkings = false;
};

// Draws a mesh with materials. `sharedMaterial` is the asset's; `material()` gives this
// renderer its own copy on first use, so changing it leaves other renderers alone.
class MeshRenderer : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(MeshRenderer);
    Mesh mesh;
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    Material& material();
    bool hasOwnMaterial() const { return ownsMaterial_; }

private:
    bool ownsMaterial_ = false;
};

}  // namespace engine
