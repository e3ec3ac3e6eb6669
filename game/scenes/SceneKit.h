#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
class Behaviour;
}  // namespace engine

// The editor's widgets, as the scene builders place them on the 1920x1080 reference canvas.
namespace game::kit {

engine::GameObject* Canvas(engine::World& w, const std::string& name, int sortOrder = 0);
// A full-screen panel with a plain background; inactive panels wait for their controller.
engine::GameObject* Panel(engine::World& w, engine::GameObject* parent, const std::string& name,
                          engine::Vec4 colour, bool active);
engine::Text* Label(engine::World& w, engine::GameObject* parent, const std::string& name,
                    const std::string& text, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                    int fontSize = 40);
// A button whose click calls `method` of `target` by name, as a persistent call set in the editor.
engine::Button* Button(engine::World& w, engine::GameObject* parent, const std::string& name,
                       const std::string& label, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, engine::Behaviour* target, const std::string& method,
                       engine::MethodArg arg = {});
engine::Slider* Slider(engine::World& w, engine::GameObject* parent, const std::string& name, float min,
                       float max, float value, bool wholeNumbers, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size);
// A placeholder body: a box mesh of a colour.
engine::GameObject* Box(engine::World& w, engine::GameObject* parent, const std::string& name,
                        engine::Vec3 position, engine::Vec3 scale, engine::Vec4 colour);

// A box, cylinder or sphere body of a colour.
engine::GameObject* Shape(engine::World& w, engine::GameObject* parent, const std::string& name,
                          engine::Mesh::Shape shape, engine::Vec3 at, engine::Vec3 scale,
                          engine::Vec4 colour);
// A unit cylinder stands on its Y axis; lay it along X or Z.
void LayAlong(engine::GameObject* o, char axis);

// Where a truck of a body size has its six wheels; the driving model takes the same figures.
struct TruckAxles {
    float trackWidth, frontZ, middleZ, rearZ;
    float wheelRadius = 0.5f;
};
TruckAxles AxlesFor(engine::Vec3 body);
constexpr float kTruckFrameHeight = 0.55f;  // underside of the body above the road
constexpr float kTruckCabinHeight = 2.1f, kTruckCabinLength = 2.3f;
// A truck's look: its first three children are "Body", "Cabin" and "Wheels"; the origin is on the
// ground between the wheels. The garage and the road show the same trucks.
void BuildTruckLook(engine::World& w, engine::GameObject* truck, engine::Vec3 body, engine::Vec4 colour);

}  // namespace game::kit
