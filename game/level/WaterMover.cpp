#include "game/level/WaterMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Material.h"
#include "engine/core/Time.h"

namespace game {

namespace {
const char* const kMainTexture = "_MainTex";
}

// material() makes the renderer's own copy, so water sharing the asset does not move with it.
void WaterMover::Start() {
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    const engine::Vec2 offset = renderer->material().GetTextureOffset(kMainTexture);
    curX = offset.x;
    curY = offset.y;
}

void WaterMover::FixedUpdate() {
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    curX += engine::Time::fixedDeltaTime() * speedX;
    curY += engine::Time::fixedDeltaTime() * speedY;
    renderer->material().SetTextureOffset(kMainTexture, {curX, curY});
}

}  // namespace game
