/*
 * Collects the shapes and click regions that layers put over the interface, and decides which
 * clicks and menu keys stop there. Describe builds a fresh ScreenOverlay by running each layer on
 * the same object. Click and Key then read that object, and both answer true whenever a layer has
 * set modal.
 */
#include "engine/ui/Overlay.h"

#include <memory>

#include "engine/core/World.h"

namespace engine {

void ScreenOverlay::Shade(Colour c) {
    shapes.push_back({Shape::Kind::Shade, {0, 0}, {0, 0}, 0, c, {}});
}

void ScreenOverlay::Box(const RectTransform::Rect& r, Colour c, float radius) {
    shapes.push_back({Shape::Kind::Box, {r.x, r.y}, {r.x + r.w, r.y + r.h}, radius, c, {}});
}

void ScreenOverlay::Frame(const RectTransform::Rect& r, Colour c, float pixels) {
    shapes.push_back({Shape::Kind::Frame, {r.x, r.y}, {r.x + r.w, r.y + r.h}, pixels, c, {}});
}

void ScreenOverlay::Circle(Vec2 centre, float radius, Colour c) {
    shapes.push_back({Shape::Kind::Circle, centre, centre, radius, c, {}});
}

void ScreenOverlay::Line(Vec2 from, Vec2 to, Colour c, float width) {
    shapes.push_back({Shape::Kind::Line, from, to, width, c, {}});
}

void ScreenOverlay::Text(std::string text, Vec2 centre, float height, Colour c) {
    shapes.push_back({Shape::Kind::Text, centre, centre, height, c, std::move(text)});
}

void ScreenOverlay::OnClick(const RectTransform::Rect& area, std::function<void()> onClick) {
    regions.push_back({area, std::move(onClick)});
}

// Regions are tried in the order they were added and the search stops at the first hit, so where
// two overlap only the earlier one runs. A region without a callback still takes the click.
bool ScreenOverlay::Click(Vec2 point) const {
    bool hit = false;
    for (const Region& r : regions)
        if (r.area.Contains(point)) {
            if (r.onClick) r.onClick();
            hit = true;
            break;
        }
    return modal || hit;
}

bool ScreenOverlay::Key(bool back) const {
    if (!modal) return false;
    if (back && onBack) onBack();
    return true;
}

OverlayLayers& OverlayLayers::Of(World& world) {
    if (auto* l = world.GetService<OverlayLayers>()) return *l;
    auto l = std::make_shared<OverlayLayers>();
    world.SetService<OverlayLayers>(l);
    return *l;
}

// All layers write into one overlay, so a later layer draws over an earlier one.
ScreenOverlay OverlayLayers::Describe(World& world) const {
    ScreenOverlay out;
    for (const Layer& layer : layers_) layer(world, out);
    return out;
}

}  // namespace engine
