#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

// A PNG file of 8-bit RGB (channels 3) or RGBA (4) pixels, rows top to bottom.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);
// False, with the reason, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string& why);

// Reads back a PNG as 8-bit RGB, or RGBA when it has transparency; false for a damaged file or a
// picture over 32768 pixels on a side.
struct PngImage {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};
bool DecodeStoredPng(const std::vector<uint8_t>& file, PngImage& out);

}  // namespace engine::render
