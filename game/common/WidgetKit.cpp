/*
 * Builds UI objects by composing a few steps: Rect creates a placed child, Fill adds a coloured
 * image to it, and Button, Label, Picture and Slider put their own component on top of these.
 * Panel stretches over its parent instead of being placed, and Dialog combines Panel, FitInCanvas
 * and Fill. The containers return the object, the widgets return their component.
 */
#include "game/common/WidgetKit.h"

#include "engine/core/World.h"

namespace game::kit {

using engine::GameObject;
using engine::World;

GameObject* Canvas(World& w, const std::string& name, int sortOrder) {
    GameObject* root = w.CreateObject(name);
    root->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
    root->AddComponent<engine::RectTransform>()->Stretch();
    return root;
}

GameObject* Panel(World& w, GameObject* parent, const std::string& name, engine::Vec4 colour, bool active) {
    GameObject* panel = w.CreateObject(name, parent);
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = colour;
    panel->SetActive(active);
    return panel;
}

GameObject* Rect(World& w, GameObject* parent, const std::string& name, Spot at) {
    GameObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Place(at.anchor, at.position, at.size);
    return o;
}

GameObject* Fill(World& w, GameObject* parent, const std::string& name, Spot at, engine::Vec4 colour) {
    GameObject* o = Rect(w, parent, name, at);
    o->AddComponent<engine::Image>()->color = colour;
    return o;
}

engine::Text* Label(World& w, GameObject* parent, const std::string& name, const std::string& text, Spot at,
                    int fontSize) {
    auto* t = Rect(w, parent, name, at)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

engine::Image* Picture(World& w, GameObject* parent, const std::string& name, const std::string& sprite,
                       Spot at) {
    auto* i = Rect(w, parent, name, at)->AddComponent<engine::Image>();
    i->sprite = sprite;
    i->raycastTarget = false;
    return i;
}

engine::Button* Button(World& w, GameObject* parent, const ButtonSpec& spec) {
    GameObject* o = Fill(w, parent, spec.name, spec.at, spec.colour);
    auto* b = o->AddComponent<engine::Button>();
    // With no target the button gets no call here, and the caller can add one to the returned
    // button.
    if (spec.target) b->AddCall(spec.target, spec.method, spec.arg);
    GameObject* caption = w.CreateObject(spec.name + " Label", o);
    caption->AddComponent<engine::RectTransform>()->Stretch();
    auto* t = caption->AddComponent<engine::Text>();
    t->text = spec.label;
    t->fontSize = spec.fontSize;
    t->bold = true;
    return b;
}

engine::Slider* Slider(World& w, GameObject* parent, const std::string& name, SliderSpec range, Spot at) {
    auto* s = Rect(w, parent, name, at)->AddComponent<engine::Slider>();
    // The whole-number flag and the range go in before the value, so the value meets the slider's
    // final limits and not those it was created with.
    s->wholeNumbers = range.wholeNumbers;
    s->SetRange(range.min, range.max);
    s->setValue(range.value);
    return s;
}

// Returns the panel so the call can wrap its creation, as in Dialog; an object without a
// RectTransform comes back unchanged.
GameObject* FitInCanvas(GameObject* panel) {
    if (auto* rt = panel->GetComponent<engine::RectTransform>()) rt->fitInCanvas = true;
    return panel;
}

// Returns the dimming layer, not the inner "Panel", so showing the dialog means activating the
// result, and widgets go on the child of that name.
GameObject* Dialog(World& w, GameObject* canvas, const std::string& name, engine::Vec2 panelSize) {
    GameObject* layer = FitInCanvas(Panel(w, canvas, name, {0, 0, 0, 0.6f}, true));
    Fill(w, layer, "Panel", {{0.5f, 0.5f}, {0, 0}, panelSize}, {0.12f, 0.14f, 0.19f, 1});
    layer->SetActive(false);
    return layer;
}

}  // namespace game::kit
