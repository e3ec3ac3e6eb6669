#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/MethodTable.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
class Behaviour;
}  // namespace engine

// The editor's widgets, as the scene builders place them on the 1920x1080 reference canvas.
namespace game::kit {

// Where a widget sits on its parent: the anchor point, the offset from it and the size, in
// reference units.
struct Spot {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0, 0};
    engine::Vec2 size{100, 100};
};

inline constexpr engine::Vec4 kButtonColour{0.95f, 0.65f, 0.1f, 1};

engine::GameObject* Canvas(engine::World& w, const std::string& name, int sortOrder = 0);
// A full-screen panel with a plain background; inactive panels wait for their controller.
engine::GameObject* Panel(engine::World& w, engine::GameObject* parent, const std::string& name,
                          engine::Vec4 colour, bool active);
// An empty placed rectangle, for grouping.
engine::GameObject* Rect(engine::World& w, engine::GameObject* parent, const std::string& name, Spot at);
// A placed rectangle of a plain colour.
engine::GameObject* Fill(engine::World& w, engine::GameObject* parent, const std::string& name, Spot at,
                         engine::Vec4 colour);
engine::Text* Label(engine::World& w, engine::GameObject* parent, const std::string& name,
                    const std::string& text, Spot at, int fontSize = 40);
// A sprite that lets touches through.
engine::Image* Picture(engine::World& w, engine::GameObject* parent, const std::string& name,
                       const std::string& sprite, Spot at);

// Fields left out of a designated initializer take these defaults (each has one, so the compiler
// does not ask for them).
struct ButtonSpec {
    std::string name = {};
    std::string label = {};  // shown by the child "<name> Label"
    Spot at = {};
    // A click calls `method` of `target` by name, as a persistent call set in the editor.
    engine::Behaviour* target = nullptr;
    std::string method = {};
    engine::MethodArg arg = {};
    engine::Vec4 colour = kButtonColour;
    int fontSize = 40;
};
engine::Button* Button(engine::World& w, engine::GameObject* parent, const ButtonSpec& spec);

struct SliderSpec {
    float min = 0, max = 1, value = 0;
    bool wholeNumbers = false;
};
engine::Slider* Slider(engine::World& w, engine::GameObject* parent, const std::string& name,
                       SliderSpec range, Spot at);

// What `panel` holds shrinks to fit the screen where the screen is too small for it.
engine::GameObject* FitInCanvas(engine::GameObject* panel);

// A hidden full-canvas layer that dims what is behind it and takes every touch, with a centred
// child "Panel" of `panelSize` to put the dialog's widgets on, shrunk to fit small screens.
engine::GameObject* Dialog(engine::World& w, engine::GameObject* canvas, const std::string& name,
                           engine::Vec2 panelSize);

}  // namespace game::kit
