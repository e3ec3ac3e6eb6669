#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Lighting.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace engine::render {

// How the world is lit and seen. The sun shines from `sunDirection` (pointing towards the sun).
struct RenderSettings {
    Vec3 sunDirection = glm::normalize(Vec3(0.45f, 0.8f, -0.35f));
    Vec3 sunColor{1.0f, 0.94f, 0.84f};
    Vec3 skyAmbient{0.5f, 0.58f, 0.72f};     // light from above
    Vec3 groundAmbient{0.26f, 0.23f, 0.2f};  // light from below: undersides are darker
    Vec3 zenithColor{0.26f, 0.48f, 0.82f};
    Vec3 horizonColor{0.74f, 0.83f, 0.92f};  // also the fog's colour
    Vec3 clearColor{0.06f, 0.07f, 0.09f};    // behind everything when no camera is active
    float fogDensity = 0.0028f;              // per metre, squared exponential
    bool shadows = true;
    int shadowMapSize = 2048;  // at most; the quality level may ask for fewer texels
    float shadowRange = 70;    // metres around the point the camera looks at
    bool ground = true;        // a textured plain under everything
    float groundHeight = -1.6f;
    std::string groundTexture = "grass";
    float groundTile = 8;  // metres per texture repeat
};

// Draws the scene graph from the active camera: every enabled MeshRenderer on an active object
// within the view and the draw distance, lit by the sun with shadows and by the nearest lamps, fogged,
// over a sky gradient. Static renderers are merged per tile of the world; the others that share a mesh
// are drawn together, one draw call for all of them. The scene's Environment, when it has one, sets the
// sun, the sky and the fog in place of `settings`. Needs a current OpenGL 3.3 context.
class SceneRenderer {
public:
    // An error when the driver does not build its shaders.
    static Result<std::unique_ptr<SceneRenderer>> Create();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    RenderSettings settings;

    // Into the bound framebuffer, `width` x `height` pixels.
    void Render(World& world, int width, int height);

    struct Stats {
        int drawCalls = 0;
        int meshes = 0;          // cached on the GPU
        int batches = 0;         // merged static meshes
        int batchesRebuilt = 0;  // tiles built again this frame
        int culled = 0;          // renderers outside the view or the draw distance
        int lamps = 0;
        int triangles = 0;        // drawn in the view
        int shadowTriangles = 0;  // drawn into the shadow map
        Quality quality = Quality::High;
        bool cameraFound = false;
    };
    const Stats& stats() const { return stats_; }
    // Mesa's llvmpipe or another rasteriser on the CPU: cheaper settings are chosen for it.
    bool softwareRenderer() const;
    // The quality level this driver is given when nothing else is asked for.
    Quality automaticQuality() const;
    // The GL texture of a named procedural texture (made on first use); for the interface.
    unsigned TextureId(const std::string& name);

private:
    struct Impl;
    explicit SceneRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace engine::render
