#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

// Where the interface lands in the window. Widgets are designed on a 1920x1080 reference canvas
// and drawn at one scale; the canvas takes the shape of the window's safe area, so a widget keeps
// to its corner, edge or centre on any screen. Every rectangle in window units is computed here:
// the renderer, the click test, the on-screen pedals and the ads overlay all place through it.
namespace engine::ui {

using Rect = RectTransform::Rect;

// Window units kept clear at each edge (a notch, rounded corners): none on the desktop.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Where a rectangle is in the window, and the window units one reference unit of what it holds
// takes.
struct Placement {
    Rect rect;
    float scale = 1;
};

// How a rectangle keeps to its parent, as a RectTransform says it.
struct Anchoring {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};  // reference units
    Vec2 size{100, 100};  // reference units, added to the span between the anchors

    // A box of a fixed size at one anchor point, its pivot there too.
    static Anchoring At(Vec2 anchor, Vec2 position, Vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    static Anchoring Of(const RectTransform& rt) {
        return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta};
    }
};

// The interface's fit to the window (a World service; the window sets its size every frame, a
// headless run the size it was given).
class UiLayout {
public:
    static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
    // The smallest size a text is set in (reference units) and the fewest window units it may take:
    // the scale never goes below their ratio, even where the reference canvas would not fit.
    static constexpr float kSmallestText = 22;
    static constexpr float kMinTextPixels = 14;
    // Reference units kept free around a fitted panel and between a banner and what fits below it.
    static constexpr float kFitMargin = 20;

    Vec2 window{kReferenceWidth, kReferenceHeight};  // window units
    Insets safeArea;
    // The banner ad's rectangle in window units while one is up: nothing interactive and no title
    // may lie under it. Set by the layer that shows the banner.
    std::optional<Rect> banner;
    // The player's text size (1, 1.25, 1.5): every text grows by it as far as its box is high.
    float textScale = 1;

    // The World's, made on first use at the reference size.
    static UiLayout& Of(World& world);
    // The World's, or one at the reference size when it has none.
    static const UiLayout& In(const World& world);

    // Window units per reference unit for a safe area of this size.
    static float ScaleFor(Vec2 safeSize);
    float scale() const;
    Rect safeRect() const;  // window units
    Vec2 canvas() const;    // the safe area in reference units
    Placement root() const { return {safeRect(), scale()}; }
};

// The placing step every rectangle goes through: `a` laid out in a parent at `parent`.
Rect PlaceIn(const Placement& parent, const Anchoring& a);

// Where `rt` lands in a parent placed at `parent`: its anchors, and clear of the banner when it is
// anchored to the banner's edge of the screen within the banner's width.
Placement Place(const UiLayout& layout, const Placement& parent, const RectTransform& rt);
// Where the children of `rt`, placed at `own`, are laid out: at `own`, or, for a widget that fits
// what it holds inside the canvas, shrunk and moved so that they fit.
Placement ChildFrame(const UiLayout& layout, const RectTransform& rt, const Placement& own);

// The window pixels a text of `fontSize` reference units is drawn at in its box placed at `own`:
// the player's text size grows it until it fills the box's height, never below its own size, so
// that what is laid out stays where it was.
float TextPixels(const UiLayout& layout, float fontSize, const Placement& own);

// A widget's rectangle in window units from the top left, as it is drawn and clicked, with the
// scale of what it shows.
Placement ScreenPlacement(const RectTransform& rt);
Rect ScreenRect(const RectTransform& rt);

// One visible widget as laid out for the window.
struct LaidOutWidget {
    GameObject* object = nullptr;
    std::string kind;  // button, text, image, slider or panel
    std::string text;  // a text's, or a button's label
    Rect rect;         // window units
    float scale = 1;
    float textPixels = 0;  // the height a text is drawn at; 0 for other widgets
    bool interactable = false;
};
// Every visible widget of the World's canvases in drawing order.
std::vector<LaidOutWidget> LayOut(World& world);
// The same as JSON: {"window": [w, h], "banner": [x, y, w, h] or null, "widgets": [...]}.
std::string LayoutJson(World& world);

}  // namespace engine::ui
