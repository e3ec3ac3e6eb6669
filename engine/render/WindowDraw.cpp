// What every window does alike: a frame's drawing (the scene, then the interface and the
// overlays), the interface's layout at the window's size, and the pedals the pointers hold.
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Gl.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Overlay.h"

namespace engine::render {

void GameWindow::DrawAt(World& world, int pw, int ph) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_->Render(world, pw, ph);
    const ui::UiLayout& layout = Layout(world);
    PlacePedals(pedals_.layout, layout);
    if (auto* layers = world.GetService<OverlayLayers>()) {
        const ScreenOverlay overlay = layers->Describe(world);
        ui_->Draw(world, layout, pointer_, pedals_, &overlay);
    } else {
        ui_->Draw(world, layout, pointer_, pedals_);
    }
}

ui::UiLayout& GameWindow::Layout(World& world) const {
    ui::UiLayout& layout = ui::UiLayout::Of(world);
    layout.window = {float(width()), float(height())};
    return layout;
}

void GameWindow::UpdatePedals(World& world) {
    PlacePedals(pedals_.layout, Layout(world));
    std::vector<Vec2> points;
    if (mouseDown_) points.push_back(mouse_);
    for (const auto& [id, p] : fingers_) points.push_back(p);
    pedals_.held = pedals_.visible ? pedals_.layout.Intent(points) : input::DriveIntent{};
    controls_.SetTouch(pedals_.held);
}

}  // namespace engine::render
