#include "engine/render/Png.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine::render {

std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = png_int_32(width * channels);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr)) return {};
    out.resize(size);
    return out;
}

bool DecodeStoredPng(const std::vector<uint8_t>& file, PngImage& out) {
    if (file.empty()) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    if (image.width == 0 || image.height == 0 || image.width > 1u << 15 || image.height > 1u << 15) {
        png_image_free(&image);
        return false;
    }
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
    out.width = int(image.width);
    out.height = int(image.height);
    out.channels = alpha ? 4 : 3;
    out.pixels = std::move(pixels);
    return true;
}

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              std::string& why) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        why = "no picture to write";
        return false;
    }
    const auto bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) {
        why = "cannot encode the picture for " + path;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine::render
