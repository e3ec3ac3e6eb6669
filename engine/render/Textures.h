#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// A picture made in code: RGBA8 rows, top to bottom, tiling seamlessly.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The procedural textures materials name: "asphalt", "water", "grass", "dirt", "sand", "concrete",
// "wood", "metal", "checker", "stripes". Any other name gives a plain white picture.
TextureImage MakeTexture(const std::string& name, int size = 256);
bool IsKnownTexture(const std::string& name);

}  // namespace engine::render
