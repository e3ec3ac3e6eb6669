#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

namespace engine {

class World;

// What is drawn over the whole interface (the ad layer) and where clicks on it land: shapes and
// texts in window units from the top left (placed through engine/ui/Layout.h), drawn in the order
// they were added.
struct ScreenOverlay {
    struct Colour {
        uint8_t r = 0, g = 0, b = 0, a = 255;
    };
    struct Shape {
        enum class Kind { Shade, Box, Frame, Circle, Line, Text };
        Kind kind = Kind::Box;
        Vec2 from{0, 0}, to{0, 0};  // Box, Frame: corners; Line: ends; Circle, Text: the centre in `from`
        // Box: corner radius; Frame, Line: line width; Circle: radius; Text: letter height
        float size = 0;
        Colour colour;
        std::string text;
    };
    struct Region {
        RectTransform::Rect area;
        std::function<void()> onClick;
    };

    std::vector<Shape> shapes;
    std::vector<Region> regions;
    bool modal = false;  // takes every click, on a region or not
    // What the back key (Escape, a gamepad's B) does while the overlay is modal: its close button,
    // once shown. A modal overlay takes every menu key, with this or without.
    std::function<void()> onBack;

    // The whole window.
    void Shade(Colour c);
    void Box(const RectTransform::Rect& r, Colour c, float radius = 0);
    void Frame(const RectTransform::Rect& r, Colour c, float pixels);
    void Circle(Vec2 centre, float radius, Colour c);
    void Line(Vec2 from, Vec2 to, Colour c, float width);
    void Text(std::string text, Vec2 centre, float height, Colour c);
    void OnClick(const RectTransform::Rect& area, std::function<void()> onClick);

    // A click at a window point runs the region under it; true when the overlay takes the click.
    bool Click(Vec2 point) const;
    // A menu key (`back` or another) pressed with the overlay up; true when the overlay takes it.
    bool Key(bool back) const;
};

// The World's overlay (a service): each layer describes its part afresh whenever the window draws
// or takes a click, so the overlay never shows an older state than the one it describes.
class OverlayLayers {
public:
    using Layer = std::function<void(World&, ScreenOverlay&)>;

    // The World's, made on first use.
    static OverlayLayers& Of(World& world);

    void Add(Layer layer) { layers_.push_back(std::move(layer)); }
    ScreenOverlay Describe(World& world) const;

private:
    std::vector<Layer> layers_;
};

}  // namespace engine
