#pragma once
#include <future>
#include <memory>

#include "engine/core/Object.h"
#include "engine/input/Controls.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/Layout.h"

struct SDL_Window;

namespace engine {
class Button;
class World;
struct ScreenOverlay;
}  // namespace engine

namespace engine::render {

class SceneRenderer;

// What the pointer is doing to the interface this frame.
struct UiPointer {
    Ref<Button> hovered;
    Ref<Button> pressed;  // held down since it was pressed on this button
};

// The on-screen steering buttons and pedals, drawn over the interface while a truck is driven.
struct PedalOverlay {
    bool visible = false;
    input::PedalLayout layout = input::PedalLayout::Default();
    input::DriveIntent held;
};

// Puts each pedal in its corner of the layout's canvas, in window units.
void PlacePedals(input::PedalLayout& pedals, const ui::UiLayout& layout);

// Draws the widget components of every canvas with Dear ImGui: panels, texts in DejaVu Sans,
// buttons with their hover, pressed and disabled looks, sliders as bars, named icons and
// textures, with canvas-group alpha; every rectangle placed by engine/ui/Layout.h. The texts
// are baked at the interface's sizes for the window's scale, and again when a resize holds.
class UiRenderer {
public:
    // Sets up ImGui with its SDL2 and OpenGL3 backends on a window whose GL context is current,
    // with the fonts being baked for it (baked here when there are none, or they do not fit).
    UiRenderer(SDL_Window* window, void* glContext, SceneRenderer& textures,
               std::future<std::unique_ptr<UiFonts>> fonts = {});
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // `overlay` draws last, over everything (the ad layer).
    void Draw(World& world, const ui::UiLayout& layout, const UiPointer& pointer, const PedalOverlay& pedals,
              const ScreenOverlay* overlay = nullptr);

    bool dejaVuLoaded() const;
    FontAtlasStats fontAtlas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
