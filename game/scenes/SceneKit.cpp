/*
 * Builds the basic interface widgets and a plain box body as objects of a world, for the scene
 * builders to put together. The world creates each object under the given parent, and the
 * functions return the object or the component that callers go on to adjust. Widgets get a
 * RectTransform, either stretched over the parent or placed by anchor, position and size, while a
 * box uses the ordinary transform.
 */
#include "game/scenes/SceneKit.h"

#include "engine/core/Material.h"
#include "engine/core/World.h"

namespace game::kit {

using engine::Vec2;
using engine::Vec4;

// The root has no parent; panels and widgets go under the object returned.
engine::GameObject* Canvas(engine::World& w, const std::string& name, int sortOrder) {
    engine::GameObject* root = w.CreateObject(name);
    root->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
    root->AddComponent<engine::RectTransform>()->Stretch();
    return root;
}

engine::GameObject* Panel(engine::World& w, engine::GameObject* parent, const std::string& name, Vec4 colour,
                          bool active) {
    engine::GameObject* panel = w.CreateObject(name, parent);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = colour;
    // Switched on or off only after its components are in place, so an inactive panel is already
    // complete when something shows it.
    panel->SetActive(active);
    return panel;
}

engine::Text* Label(engine::World& w, engine::GameObject* parent, const std::string& name,
                    const std::string& text, Vec2 anchor, Vec2 position, Vec2 size, int fontSize) {
    engine::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

engine::Button* Button(engine::World& w, engine::GameObject* parent, const std::string& name,
                       const std::string& label, Vec2 anchor, Vec2 position, Vec2 size,
                       engine::Behaviour* target, const std::string& method, engine::MethodArg arg) {
    engine::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    o->AddComponent<engine::Image>()->color = {0.95f, 0.65f, 0.1f, 1};
    auto* b = o->AddComponent<engine::Button>();
    // With a null target the button is drawn but calls nothing, which leaves the caller free to
    // add calls to the returned button.
    if (target) b->AddCall(target, method, std::move(arg));
    // The caption is a child stretched over the whole button, so it follows the button's size. Its
    // name derives from the button's: "Play" gets a child "Play Label", which matters to code that
    // finds objects by name.
    engine::GameObject* caption = w.CreateObject(name + " Label", o);
    caption->AddComponent<engine::RectTransform>()->Stretch();
    auto* t = caption->AddComponent<engine::Text>();
    t->text = label;
    t->bold = true;
    return b;
}

engine::Slider* Slider(engine::World& w, engine::GameObject* parent, const std::string& name, float min,
                       float max, float value, bool wholeNumbers, Vec2 anchor, Vec2 position, Vec2 size) {
    engine::GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    auto* s = o->AddComponent<engine::Slider>();
    // Whole numbers and the range go in before the value, so that setValue works with the final
    // limits and not the slider's defaults.
    s->wholeNumbers = wholeNumbers;
    s->SetRange(min, max);
    s->setValue(value);
    return s;
}

engine::GameObject* Box(engine::World& w, engine::GameObject* parent, const std::string& name,
                        engine::Vec3 position, engine::Vec3 scale, Vec4 colour) {
    engine::GameObject* o = w.CreateObject(name, parent);
    // Position and scale are relative to the parent, so the box moves with it. Only a renderer is
    // added here: a caller that wants the box to collide must add that itself.
    o->transform().localPosition = position;
    o->transform().localScale = scale;
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh.shape = engine::Mesh::Shape::Box;
    r->sharedMaterial->color = colour;
    return o;
}

}  // namespace game::kit
