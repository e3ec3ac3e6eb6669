#pragma once
#include <string>
#include <vector>

namespace engine {

class World;

// The named icons an Image may show: the interface paints each in code (engine/render's sprite
// table holds exactly these names).
const std::vector<std::string>& SpriteNames();
bool IsSpriteName(const std::string& name);

// Every image under the scenes' objects whose sprite is none of them, as "NAME on OBJECT".
std::vector<std::string> UnknownSprites(World& world);

}  // namespace engine
