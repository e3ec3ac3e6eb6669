/*
 * Finds the widget under a point and changes slider and button state in answer to input. HitTest
 * and SliderAt both go through TopTarget, which walks the canvases in drawing order and places
 * each rectangle with the layout's own functions, so a click lands where the widget is drawn. The
 * widget found is then traced up to the button or slider that owns it. SlideTo turns a point into
 * a value, and setValue is where that value is limited, stored and reported.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

namespace engine {

RectTransform::Rect RectTransform::WorldRect() const {
    return ui::ScreenRect(*this);
}

// With the anchors on the parent's opposite corners, sizeDelta is added to the parent's full size:
// an inset of 20 in a parent 1920 wide gives 1920 - 40 = 1880, and the centred pivot leaves 20 on
// each side.
void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

// The limits are sorted first because std::clamp needs low before high, so a reversed range works
// too. An unchanged value returns without an event, and the new one is stored before listeners
// run, so they read it from value().
void Slider::setValue(float v) {
    float nv = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) nv = std::round(nv);
    if (nv == value_) return;
    value_ = nv;
    onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    const float old = value_;
    // NaN equals nothing, so setValue cannot return early: listeners hear of a new range even when
    // the value stays the same. A value of 15 under a new range of 0 to 10 becomes 10.
    value_ = std::nanf("");  // force the clamp to store and report
    setValue(old);
}

// The target is held through a Ref and looked up again at each press, so the call is skipped once
// the reference gives null.
void Button::AddCall(Behaviour* target, const std::string& method, MethodArg arg) {
    Ref<Behaviour> ref(target);
    onClick.Add([ref, method, arg] {
        if (Behaviour* b = ref.get()) b->CallMethod(method, arg);
    });
}

void Button::Press() {
    onClick.Invoke();
}

std::string Button::Label() const {
    auto* t = gameObject().GetComponentInChildren<Text>(true);
    return t ? t->text : std::string();
}

// The walk starts at the object itself, so its own group counts as well. A disabled group hides
// nothing.
bool IsVisible(const GameObject& obj) {
    if (!obj.activeInHierarchy()) return false;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && g->alpha <= 0)
            return false;
    return true;
}

bool IsInteractable(const Button& button) {
    if (!button.interactable || !button.isActiveAndEnabled() || !IsVisible(button.gameObject())) return false;
    for (const GameObject* o = &button.gameObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

// The search stops at the first enabled canvas on each branch, so a canvas nested in another is
// not listed separately. The stable sort keeps walk order among equals: orders 5, 0, 5 come out as
// 0 and then the two fives as they were found.
std::vector<GameObject*> CanvasRoots(World& world) {
    std::vector<std::pair<int, GameObject*>> roots;
    std::function<void(GameObject&)> find = [&](GameObject& o) {
        if (!o.activeSelf()) return;
        if (auto* c = o.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) {
            roots.emplace_back(c->sortOrder, &o);
            return;
        }
        for (auto& ch : o.children()) find(*ch);
    };
    for (GameObject* r : world.Roots()) find(*r);
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& [order, o] : roots) out.push_back(o);
    return out;
}

namespace {

bool BlocksRaycasts(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* g = p->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->blocksRaycasts)
            return false;
    return true;
}

bool IsRaycastTarget(const GameObject& o) {
    if (auto* i = o.GetComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget) return true;
    if (auto* i = o.GetComponent<RawImage>(); i && i->isActiveAndEnabled() && i->raycastTarget) return true;
    if (auto* t = o.GetComponent<Text>(); t && t->isActiveAndEnabled() && t->raycastTarget) return true;
    // A button counts even when it is not interactable, so a greyed-out one still covers what lies
    // behind it.
    if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    if (auto* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable) return true;
    return false;
}

// Each match overwrites `top`, so the last one in drawing order wins: a child over its parent, a
// later sibling over an earlier one. Children are visited even when the point is outside the
// parent, since a parent does not clip them.
void Collect(const ui::UiLayout& layout, GameObject& o, const ui::Placement& frame, Vec2 p,
             GameObject*& top) {
    if (!o.activeSelf()) return;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && g->alpha <= 0) return;
    ui::Placement inner = frame;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        const ui::Placement own = ui::Place(layout, frame, *rt);
        if (IsRaycastTarget(o) && BlocksRaycasts(o) && own.rect.Contains(p)) top = &o;
        // Children are laid out in the child frame, which may be shrunk to fit, while the widget's
        // own test above uses the rectangle as placed.
        inner = ui::ChildFrame(layout, *rt, own);
    }
    for (auto& ch : o.children()) Collect(layout, *ch, inner, p, top);
}

GameObject* TopTarget(World& world, Vec2 point) {
    GameObject* top = nullptr;
    const ui::UiLayout& layout = ui::UiLayout::In(world);
    for (GameObject* root : CanvasRoots(world)) Collect(layout, *root, layout.root(), point, top);
    return top;
}

}  // namespace

// A label or icon leads up to its button. If the topmost target has no button above it, or one
// that cannot be pressed, the result is null and nothing behind it is tried.
Button* HitTest(World& world, Vec2 point) {
    GameObject* top = TopTarget(world, point);
    if (!top) return nullptr;
    Button* b = top->GetComponentInParent<Button>();
    return b && IsInteractable(*b) ? b : nullptr;
}

Slider* SliderAt(World& world, Vec2 point) {
    GameObject* top = TopTarget(world, point);
    Slider* s = top ? top->GetComponentInParent<Slider>() : nullptr;
    return s && s->isActiveAndEnabled() && s->interactable && IsVisible(s->gameObject()) ? s : nullptr;
}

void SlideTo(Slider& slider, Vec2 point) {
    const RectTransform* rt = slider.gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const ui::Rect r = ui::ScreenRect(*rt);
    // Without a width there is no share to compute, and the division below would be by zero.
    if (r.w <= 0) return;
    // A drag past either end holds that end. With x 100 and width 200, a point at 150 gives 0.25,
    // which is 2.5 on a range of 0 to 10.
    const float share = std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f);
    slider.setValue(slider.minValue + share * (slider.maxValue - slider.minValue));
}

}  // namespace engine
