/*
 * Converts between raw 8-bit pixels and PNG files in memory through libpng's simplified API.
 * EncodePng reports failure as an empty vector, DecodePng as an Error.
 */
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
    // With no buffer, this call just works out the size needed; the second one writes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr)) return {};
    // The second call sets size to the bytes really written, so the buffer is cut to fit.
    out.resize(size);
    return out;
}

Result<PngImage> DecodePng(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return Error{"not a PNG"};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return Error{"a damaged PNG"};
    // Checked before the pixel buffer is allocated, since a tiny file can claim a huge picture. A
    // side of exactly 32768 still passes.
    if (image.width == 0 || image.height == 0 || image.width > 1u << 15 || image.height > 1u << 15) {
        // Leaving between begin and finish means releasing libpng's state here; finish_read does
        // it otherwise.
        png_image_free(&image);
        return Error{"a PNG over 32768 pixels on a side"};
    }
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    // Set between begin and finish, this asks libpng to convert palette, grey or 16-bit pictures
    // to the chosen layout.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    PngImage out;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return Error{"a damaged PNG"};
    out.width = int(image.width);
    out.height = int(image.height);
    out.channels = alpha ? 4 : 3;
    return out;
}

}  // namespace engine::render
