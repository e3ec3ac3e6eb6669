/*
 * Works out where widgets land in the window from their anchors, the safe area and the banner. A
 * Placement, a rectangle with a scale, is passed from parent to child: Place gives a widget its
 * own, and ChildFrame the one its children are placed in. ScreenPlacement follows this path down
 * to one widget, while LayOut walks the canvas roots and lists what shows; the two must take the
 * same steps or their rectangles would differ. LayoutJson writes that list out.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::ui {

namespace {

enum class Edge { None, Top, Bottom };

// The edge of the screen the banner keeps to, if any.
Edge BannerEdge(const UiLayout& layout) {
    if (!layout.banner) return Edge::None;
    const Rect safe = layout.safeRect();
    const Rect& b = *layout.banner;
    constexpr float kTouching = 1;  // window units: a banner placed at the edge, rounded
    // Top is tested first, so a banner that reaches both edges counts as a top one.
    if (b.y <= safe.y + kTouching) return Edge::Top;
    if (b.y + b.h >= safe.y + safe.h - kTouching) return Edge::Bottom;
    return Edge::None;
}

bool Overlap(float a0, float a1, float b0, float b1) {
    // Spans that only touch do not overlap: 0..10 and 10..20 give false.
    return a0 < b1 && b0 < a1;
}

bool Intersects(const Rect& a, const Rect& b) {
    return Overlap(a.x, a.x + a.w, b.x, b.x + b.w) && Overlap(a.y, a.y + a.h, b.y, b.y + b.h);
}

Rect Union(const std::optional<Rect>& a, const Rect& b) {
    // Nothing gathered yet: starting from an empty rectangle instead would stretch the result to
    // the origin.
    if (!a) return b;
    const float x0 = std::min(a->x, b.x), y0 = std::min(a->y, b.y);
    const float x1 = std::max(a->x + a->w, b.x + b.w), y1 = std::max(a->y + a->h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Every rectangle below `o`, inactive ones too, so that a panel keeps its size as its parts come
// and go.
void Bounds(const UiLayout& layout, const GameObject& o, const Placement& frame, std::optional<Rect>& out) {
    // `o` itself is not counted. Children go through the same Place and ChildFrame steps as in
    // Walk, so nested fitted panels are measured at their shrunk size; an object without a
    // RectTransform passes its frame on unchanged.
    for (const auto& child : o.children()) {
        Placement inner = frame;
        if (auto* rt = child->GetComponent<RectTransform>()) {
            const Placement own = Place(layout, frame, *rt);
            out = Union(out, own.rect);
            inner = ChildFrame(layout, *rt, own);
        }
        Bounds(layout, *child, inner, out);
    }
}

}  // namespace

UiLayout& UiLayout::Of(World& world) {
    if (auto* l = world.GetService<UiLayout>()) return *l;
    auto l = std::make_shared<UiLayout>();
    world.SetService<UiLayout>(l);
    return *l;
}

const UiLayout& UiLayout::In(const World& world) {
    // Shared by Worlds without the service, so that reading a layout never adds one.
    static const UiLayout reference;
    const UiLayout* l = world.GetService<UiLayout>();
    return l ? *l : reference;
}

float UiLayout::ScaleFor(Vec2 safeSize) {
    const float fit =
        std::min(std::max(safeSize.x, 1.0f) / kReferenceWidth, std::max(safeSize.y, 1.0f) / kReferenceHeight);
    // The smaller ratio fits the whole reference canvas; the lower limit keeps kSmallestText at
    // kMinTextPixels or more. Where the limit applies, canvas() comes out smaller than the
    // reference size.
    return std::max(fit, kMinTextPixels / kSmallestText);
}

Rect UiLayout::safeRect() const {
    // At least 1, so insets larger than the window do not give an empty or negative size.
    const float w = std::max(window.x - safeArea.left - safeArea.right, 1.0f);
    const float h = std::max(window.y - safeArea.top - safeArea.bottom, 1.0f);
    return {safeArea.left, safeArea.top, w, h};
}

float UiLayout::scale() const {
    const Rect safe = safeRect();
    return ScaleFor({safe.w, safe.h});
}

Vec2 UiLayout::canvas() const {
    const Rect safe = safeRect();
    const float s = scale();
    return {safe.w / s, safe.h / s};
}

// Anchors mark a span of the parent, `size` is added to that span and `position` shifts the pivot,
// both times the scale. With a parent at x 0, 200 wide, scale 2, anchors and pivot at 0.5, size 30
// and position 10, the width is 60 and x is 100 + 20 - 30 = 90.
Rect PlaceIn(const Placement& parent, const Anchoring& a) {
    const Rect& p = parent.rect;
    const float s = parent.scale;
    const float left = p.x + a.anchorMin.x * p.w, right = p.x + a.anchorMax.x * p.w;
    const float top = p.y + a.anchorMin.y * p.h, bottom = p.y + a.anchorMax.y * p.h;
    Rect r;
    r.w = (right - left) + a.size.x * s;
    r.h = (bottom - top) + a.size.y * s;
    r.x = left + (right - left) * a.pivot.x + a.position.x * s - r.w * a.pivot.x;
    r.y = top + (bottom - top) * a.pivot.y + a.position.y * s - r.h * a.pivot.y;
    return r;
}

float TextPixels(const UiLayout& layout, float fontSize, const Placement& own) {
    const float designed = fontSize * own.scale;
    const float grown = designed * std::max(layout.textScale, 1.0f);
    // Enlarged text is held to the widget's height but not below its designed size. 20 pixels at a
    // text scale of 2 give 30 in a box 30 high, and 20 in one 10 high.
    return std::max(designed, std::min(grown, own.rect.h));
}

Placement Place(const UiLayout& layout, const Placement& parent, const RectTransform& rt) {
    const Anchoring a = Anchoring::Of(rt);
    Rect r = PlaceIn(parent, a);
    if (layout.banner && Overlap(r.x, r.x + r.w, layout.banner->x, layout.banner->x + layout.banner->w)) {
        // Everything kept to that edge under the banner's width moves by the banner's depth into
        // the parent, so what was stacked along the edge stays in order.
        const Rect& b = *layout.banner;
        const Rect& p = parent.rect;
        switch (BannerEdge(layout)) {
            case Edge::Top:
                // A parent at y 0 under a banner covering 0..50 moves the widget by 50. A parent
                // already moved to 50 adds nothing, so nested widgets are not shifted twice.
                if (a.anchorMin.y == 0 && a.anchorMax.y == 0 && p.y < b.y + b.h) r.y += b.y + b.h - p.y;
                break;
            case Edge::Bottom:
                if (a.anchorMin.y == 1 && a.anchorMax.y == 1 && p.y + p.h > b.y) r.y -= p.y + p.h - b.y;
                break;
            case Edge::None:
                break;
        }
    }
    return {r, parent.scale};
}

Placement ChildFrame(const UiLayout& layout, const RectTransform& rt, const Placement& own) {
    if (!rt.fitInCanvas) return own;
    std::optional<Rect> held;
    Bounds(layout, rt.gameObject(), own, held);
    // Nothing below, or no area: there is nothing to fit, and the divisions below need sizes above
    // 0.
    if (!held || held->w <= 0 || held->h <= 0) return own;
    const float margin = UiLayout::kFitMargin * layout.scale();
    const Rect safe = layout.safeRect();
    float left = safe.x + margin, right = safe.x + safe.w - margin;
    float top = safe.y + margin, bottom = safe.y + safe.h - margin;
    // Only a banner that crosses the contents takes away room.
    if (layout.banner && Intersects(*held, *layout.banner)) {
        const Rect& b = *layout.banner;
        if (BannerEdge(layout) == Edge::Top) top = std::max(top, b.y + b.h + margin);
        if (BannerEdge(layout) == Edge::Bottom) bottom = std::min(bottom, b.y - margin);
    }
    constexpr float kSmallest = 0.05f;  // a window too small for anything still gets shapes
    const float room = std::min((right - left) / held->w, (bottom - top) / held->h);
    // Contents 800 wide with 600 of room, and height to spare, give 0.75. The upper limit of 1
    // means contents are shrunk but not enlarged.
    const float k = std::clamp(room, kSmallest, 1.0f);
    const float w = held->w * k, h = held->h * k;
    // shrunk about its middle, then moved in as far as it must
    const float x = std::clamp(held->x + (held->w - w) / 2, left, std::max(left, right - w));
    // The inner max keeps the clamp's limits in order when the shrunk contents are still too
    // large; they then start at the top and left limits and run over the far side.
    const float y = std::clamp(held->y + (held->h - h) / 2, top, std::max(top, bottom - h));
    if (k == 1 && x == held->x && y == held->y) return own;
    const Rect& o = own.rect;
    // Applies to the widget's own rectangle the shrink and move that `held` gets. With `held` at
    // 100 moved to 120, k 0.5 and the widget at 80, the frame starts at 120 - 10 = 110. The scale
    // shrinks too, so sizes, offsets and text below follow.
    return {{x + (o.x - held->x) * k, y + (o.y - held->y) * k, o.w * k, o.h * k}, own.scale * k};
}

Placement ScreenPlacement(const RectTransform& rt) {
    const UiLayout& layout = UiLayout::In(rt.gameObject().world());
    std::vector<const RectTransform*> chain;  // from the widget up
    for (const GameObject* o = &rt.gameObject(); o; o = o->parent())
        if (auto* r = o->GetComponent<RectTransform>()) chain.push_back(r);
    Placement frame = layout.root(), own = frame;
    // Outermost first, since each placement needs the frame of the one above.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        own = Place(layout, frame, **it);
        // The widget's own fitting is left out: it changes the frame of its children, not its own
        // rectangle.
        if (*it != &rt) frame = ChildFrame(layout, **it, own);
    }
    return own;
}

Rect ScreenRect(const RectTransform& rt) {
    return ScreenPlacement(rt).rect;
}

namespace {

constexpr float kUnseen = 0.003f;  // an alpha that draws nothing

void Walk(const UiLayout& layout, GameObject& o, const Placement& frame, float alpha,
          std::vector<LaidOutWidget>& out) {
    if (!o.activeSelf()) return;
    // Group alphas multiply on the way down: 0.5 inside 0.5 gives 0.25. Falling to kUnseen drops
    // the whole branch.
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled())
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    if (alpha <= kUnseen) return;
    Placement inner = frame;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        const Placement own = Place(layout, frame, *rt);
        inner = ChildFrame(layout, *rt, own);
        LaidOutWidget w;
        w.object = &o;
        w.rect = own.rect;
        w.scale = own.scale;
        auto* text = o.GetComponent<Text>();
        if (text && !text->isActiveAndEnabled()) text = nullptr;
        // The first match decides, so a widget gets one entry: a button that also has an Image is
        // listed as a button.
        if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) {
            w.kind = "button";
            w.text = b->Label();
            w.interactable = IsInteractable(*b);
        } else if (auto* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled()) {
            w.kind = "slider";
            w.interactable = s->interactable;
        } else if (text && !text->text.empty() && text->color.a * alpha > kUnseen) {
            w.kind = "text";
            w.text = text->text;
            w.textPixels = TextPixels(layout, float(text->fontSize), own);
        } else if (auto* raw = o.GetComponent<RawImage>(); raw && raw->isActiveAndEnabled()) {
            w.kind = "image";
        } else if (auto* img = o.GetComponent<Image>();
                   img && img->isActiveAndEnabled() && img->color.a * alpha > kUnseen) {
            w.kind = img->sprite.empty() ? "panel" : "image";
        }
        // A widget without a kind gets no entry, but its children are still walked.
        if (!w.kind.empty()) out.push_back(std::move(w));
    }
    for (const auto& child : o.children()) Walk(layout, *child, inner, alpha, out);
}

nlohmann::json Numbers(std::initializer_list<float> values) {
    nlohmann::json out = nlohmann::json::array();
    for (float v : values) out.push_back(std::round(double(v) * 100) / 100);
    return out;
}

nlohmann::json Numbers(const Rect& r) {
    return Numbers({r.x, r.y, r.w, r.h});
}

}  // namespace

// Parents come before their children. The entries point at the objects and must not outlive them.
std::vector<LaidOutWidget> LayOut(World& world) {
    const UiLayout& layout = UiLayout::In(world);
    std::vector<LaidOutWidget> out;
    for (GameObject* root : CanvasRoots(world)) Walk(layout, *root, layout.root(), 1, out);
    return out;
}

std::string LayoutJson(World& world) {
    const UiLayout& layout = UiLayout::In(world);
    nlohmann::json doc;
    doc["window"] = Numbers({layout.window.x, layout.window.y});
    doc["banner"] = layout.banner ? Numbers(*layout.banner) : nlohmann::json(nullptr);
    nlohmann::json widgets = nlohmann::json::array();
    for (const LaidOutWidget& w : LayOut(world))
        widgets.push_back({{"name", w.object->name()},
                           {"kind", w.kind},
                           {"text", w.text},
                           {"rect", Numbers(w.rect)},
                           {"interactable", w.interactable}});
    doc["widgets"] = std::move(widgets);
    // With the replace handler, a label holding invalid UTF-8 gets replacement characters; the
    // default handler would throw.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace engine::ui
