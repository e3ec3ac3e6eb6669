#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine::render {

// A PNG file of 8-bit RGB (channels 3) or RGBA (4) pixels, rows top to bottom. The picture data
// is stored uncompressed (deflate's stored blocks), which every reader accepts.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);
// An error when the file cannot be written.
Status WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

// Reads back a PNG whose picture data is in stored blocks (as EncodePng writes), 8-bit RGB or
// RGBA without interlacing; an error for anything else or a damaged file.
struct PngImage {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
};
Result<PngImage> DecodeStoredPng(const std::vector<uint8_t>& file);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

}  // namespace engine::render
