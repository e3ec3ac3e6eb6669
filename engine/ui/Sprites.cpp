/*
 * Holds the list of icon names and checks the images of a world against it, by walking down from
 * each root object and collecting the names that are not listed.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace engine {

const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = {
        "back",  "cash",     "check", "circle", "close", "coin",  "down",  "fuel",  "gift",
        "gold",  "home",     "left",  "lock",   "music", "next",  "pause", "play",  "restart",
        "right", "settings", "sound", "star",   "timer", "truck", "up",    "video",
    };
    return names;
}

bool IsSpriteName(const std::string& name) {
    const auto& names = SpriteNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The walk does not look at whether an object is active, so hidden screens are checked too. A bad
// name used by two images gives two entries, and an empty sprite is skipped because it means a
// plain panel.
std::vector<std::string> UnknownSprites(World& world) {
    std::vector<std::string> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        for (const Image* image : o.GetComponents<Image>())
            if (!image->sprite.empty() && !IsSpriteName(image->sprite))
                out.push_back(image->sprite + " on " + o.name());
        for (const auto& child : o.children()) walk(*child);
    };
    for (GameObject* root : world.Roots()) walk(*root);
    return out;
}

}  // namespace engine
