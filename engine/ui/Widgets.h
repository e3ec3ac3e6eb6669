#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

// A rectangle placed by anchors (fractions of the parent's rectangle), a pivot, an offset from the
// anchor point and a size, offset and size in units of the 1920x1080 reference canvas (see
// engine/ui/Layout.h for how they meet the window).
class RectTransform : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(RectTransform);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    // A panel that must fit the screen: when what it holds would leave the canvas (or run under
    // the banner), all of it shrinks uniformly and moves in; its own rectangle stays as placed.
    bool fitInCanvas = false;

    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;  // top-left origin, y down
        bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
        Vec2 center() const { return {x + w / 2, y + h / 2}; }
    };
    // This object's rectangle in window units, as drawn and clicked (engine::ui::ScreenRect).
    Rect WorldRect() const;

    // Helpers for builders: fill the parent, or a fixed-size box at an anchor.
    void Stretch(float inset = 0);
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    // The reference canvas the widgets are designed on.
    static constexpr float kCanvasWidth = 1920;
    static constexpr float kCanvasHeight = 1080;
};

// The root of a user interface: its rectangle is the whole canvas; higher sort orders draw on top.
class Canvas : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Canvas);
    int sortOrder = 0;
};

class CanvasGroup : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(CanvasGroup);
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Text);
    std::string text;
    bool supportRichText = true;
    int fontSize = 40;
    bool bold = false;
    Vec4 color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;
};

class Image : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Image);
    Vec4 color{1, 1, 1, 1};
    std::string sprite;  // a named icon or procedural picture; empty: a plain panel
    float fillAmount = 1;
    bool raycastTarget = true;
    float cornerRadius = 12;
    float rotation = 0;  // degrees clockwise on screen, about the centre; sprites only
};

class RawImage : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(RawImage);
    std::string texture;
    Vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;
};

// A value in [minValue, maxValue]; whole numbers when asked. Setting a value outside the range
// stores the nearest end.
class Slider : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Slider);
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Vec4 fillColor{0.2f, 0.8f, 0.3f, 1};

    float value() const { return value_; }
    void setValue(float v);
    void SetRange(float min, float max);
    Event<float> onValueChanged;

private:
    float value_ = 0;
};

class Button : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Button);
    bool interactable = true;
    Event<> onClick;
    Vec4 normalColor{1, 1, 1, 1};

    // A persistent call set in the editor: an operation of a behaviour, with its argument.
    void AddCall(Behaviour* target, const std::string& method, MethodArg arg = {});
    // Sends a click (the UI and the scenario runner both end here).
    void Press();
    // The label shown on it: the first Text on it or below it.
    std::string Label() const;
};

// Visible: the object is active in hierarchy and no canvas group above it is transparent.
bool IsVisible(const GameObject& obj);
// Interactable: visible, its own switch on, and no canvas group above it that refuses.
bool IsInteractable(const Button& button);

// The topmost raycast target (image, raw image, text with raycastTarget, button) under a point
// of the window (window units); returns the button it belongs to when that button can be pressed.
Button* HitTest(World& world, Vec2 point);
// The slider that can be dragged under a point of the window (window units), if the topmost target
// there belongs to one.
Slider* SliderAt(World& world, Vec2 point);
// Sets a slider to the value at a point's place along its width, as a drag does.
void SlideTo(Slider& slider, Vec2 point);

// Every visible widget root in drawing order (lowest sort order first, depth-first).
std::vector<GameObject*> CanvasRoots(World& world);

}  // namespace engine
