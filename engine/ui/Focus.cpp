/*
 * Chooses which button the focus can go to and keeps the focused one as a World service.
 * ReachableButtons collects candidates by a hit test at each centre, and NextFocus scores a list
 * of buttons against the one it starts from. UiFocus::Of creates the service when it is absent,
 * while Shown only looks it up.
 */
#include "engine/ui/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// How far apart two spans of one axis are: 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) {
    // Spans 0..10 and 14..20 give 4, in either order.
    return std::max({0.0f, b0 - a1, a0 - b1});
}

}  // namespace

std::vector<Button*> ReachableButtons(World& world) {
    std::vector<Button*> out;
    world.ForEachBehaviour([&](Behaviour& b) {
        auto* button = dynamic_cast<Button*>(&b);
        if (!button || !IsInteractable(*button)) return;
        auto* rt = button->gameObject().GetComponent<RectTransform>();
        if (rt && HitTest(world, rt->WorldRect().center()) == button) out.push_back(button);
    });
    return out;
}

Button* NextFocus(const std::vector<Button*>& among, const Button& from, FocusStep step) {
    auto* fromRect = from.gameObject().GetComponent<RectTransform>();
    if (!fromRect) return nullptr;
    const RectTransform::Rect f = fromRect->WorldRect();
    const bool across = step == FocusStep::Left || step == FocusStep::Right;
    // Makes `ahead` positive in the direction of the step; y grows downwards.
    const float sign = step == FocusStep::Right || step == FocusStep::Down ? 1.0f : -1.0f;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : among) {
        if (b == &from) continue;
        auto* rt = b->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        const RectTransform::Rect r = rt->WorldRect();
        const Vec2 d = r.center() - f.center();
        const float ahead = sign * (across ? d.x : d.y);
        if (ahead < 1) continue;
        // a button straight ahead beats a nearer one off to the side, and the best lined up of
        // those ahead wins
        const float aside =
            across ? Gap(f.y, f.y + f.h, r.y, r.y + r.h) : Gap(f.x, f.x + f.w, r.x, r.x + r.w);
        const float offset = std::fabs(across ? d.y : d.x);
        // The lowest score wins. A button 100 ahead in line scores 100; one 60 ahead with a gap of
        // 30 and an offset of 80 scores 60 + 60 + 20 = 140 and loses. On a tie the earlier in the
        // list stays.
        const float score = ahead + 2 * aside + 0.25f * offset;
        if (score < bestScore) bestScore = score, best = b;
    }
    return best;
}

UiFocus& UiFocus::Of(World& world) {
    if (auto* f = world.GetService<UiFocus>()) return *f;
    auto f = std::make_shared<UiFocus>();
    world.SetService<UiFocus>(f);
    return *f;
}

Button* UiFocus::Shown(World& world) {
    auto* f = world.GetService<UiFocus>();
    return f && f->shown ? f->focused.get() : nullptr;
}

}  // namespace engine
