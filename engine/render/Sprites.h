#pragma once
#include <string>
#include <vector>

struct ImDrawList;

namespace engine::render {

// Named icons drawn with vector shapes, so images need no picture files: "circle", "star", "coin",
// "gold", "cash", "lock", "fuel", "pause", "play", "next", "back", "left", "right", "up", "down",
// "home", "restart", "close", "check", "settings", "sound", "music", "gift", "truck", "timer",
// "video". Drawn in `color` (ImGui's packed ABGR), fitted into the square centred in the box.
bool IsKnownSprite(const std::string& name);
const std::vector<std::string>& SpriteNames();
// False (and nothing drawn) for a name not in the list.
bool DrawSprite(ImDrawList& list, const std::string& name, float x0, float y0, float x1, float y1,
                unsigned color);
// What an image with an unknown sprite shows instead: a magenta and grey checker with a question
// mark, filling the box, so the mistake is seen at once.
void DrawMissingSprite(ImDrawList& list, float x0, float y0, float x1, float y1, float alpha);

}  // namespace engine::render
