#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine::render {

// A PNG file of 8-bit RGB (channels 3) or RGBA (4) pixels, rows top to bottom.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);
// An error when the file cannot be written.
Status WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

// Reads back a PNG as 8-bit RGB, or RGBA when it has transparency; an error for a file that is
// not a PNG, a damaged one, or a picture over 32768 pixels on a side.
struct PngImage {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};
Result<PngImage> DecodePng(const std::vector<uint8_t>& file);

}  // namespace engine::render
