// A picture written to a file, whichever encoder the build has.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/render/Png.h"

namespace engine::render {

Status WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return Error{"no picture to write"};
    // Encoding comes before the file is opened, so a picture that fails to encode leaves an
    // existing file untouched.
    const auto bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) return Error{"cannot encode the picture for " + path};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"cannot open " + path + ": " + std::strerror(errno)};
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk may show up just here; the stream is
    // tested after it for that reason.
    out.close();
    if (!out) return Error{"cannot write " + path};
    return Ok();
}

}  // namespace engine::render
