#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// A view into the scene. The renderer draws from the active camera (see Active); the object's
// forward (+Z) is the viewing direction and its up (+Y) the top of the picture.
class Camera : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Camera);
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // among active cameras the highest depth is shown
    // The renderer's plain under everything; off where the scene lays its own ground to the horizon.
    bool groundPlain = true;

    // World to view space, in OpenGL's convention (right-handed, looking down -Z): the world's
    // left-handed axes are mirrored here, so front faces wind clockwise on screen.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    // The enabled camera on an active object with the highest depth; the first one among equals.
    static Camera* Active(World& world);

    // Where the picture is taken from: the active camera; none when the scene has no camera.
    struct View {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float fieldOfView = 60, nearClipPlane = 0.3f, farClipPlane = 1000;
        bool groundPlain = true;
        glm::mat4 ViewMatrix() const;
        glm::mat4 ProjectionMatrix(float aspect) const;
        Vec3 forward() const { return rotation * kForward; }
    };
    static std::optional<View> CurrentView(World& world);

    // The World keeps its live cameras, so finding the active one does not walk every behaviour.
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t made_ = NextMade();  // creation order, which settles a tie of depths
    static uint64_t NextMade();
};

}  // namespace engine
