// What a frame draws, the same in every window: the scene, then the interface and the overlays.
#include "engine/core/World.h"
#include "engine/render/Gl.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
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

}  // namespace engine::render
