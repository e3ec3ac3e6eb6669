#include "engine/render/Png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace engine::render {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& t = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels) {
    const size_t rowBytes = size_t(width) * channels;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }

    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    Put32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> ihdr;
    Put32(ihdr, uint32_t(width));
    Put32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

Result<PngImage> DecodeStoredPng(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return Error{"not a PNG"};
    const Error damaged{"a damaged PNG"};
    const Error unread{"a PNG of a kind not read here"};
    PngImage out;
    std::vector<uint8_t> z;
    size_t pos = 8;
    bool header = false, end = false;
    while (!end && pos + 12 <= file.size()) {
        const uint32_t len = Get32(&file[pos]);
        if (len > file.size() - pos - 12) return damaged;
        const uint8_t* type = &file[pos + 4];
        const uint8_t* data = type + 4;
        if (Crc32(type, len + 4) != Get32(data + len)) return damaged;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (len != 13) return damaged;
            if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return unread;
            if (data[9] != 2 && data[9] != 6) return unread;
            out.width = int(Get32(data));
            out.height = int(Get32(data + 4));
            out.channels = data[9] == 6 ? 4 : 3;
            if (out.width <= 0 || out.height <= 0 || out.width > 1 << 15 || out.height > 1 << 15)
                return unread;
            header = true;
        } else if (name == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (name == "IEND") {
            end = true;
        }
        pos += 12 + len;
    }
    if (!header || !end || z.size() < 2) return damaged;
    if ((z[0] & 0x0F) != 8) return unread;
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) return damaged;
        last = z[p] & 1;
        if ((z[p] >> 1) != 0) return unread;  // only stored blocks
        const size_t n = z[p + 1] | size_t(z[p + 2]) << 8;
        if ((n ^ (z[p + 3] | size_t(z[p + 4]) << 8)) != 0xFFFF || p + 5 + n > z.size()) return damaged;
        raw.insert(raw.end(), z.begin() + long(p) + 5, z.begin() + long(p + 5 + n));
        p += 5 + n;
    }
    const size_t row = size_t(out.width) * out.channels;
    if (raw.size() != (row + 1) * out.height) return damaged;
    out.pixels.resize(row * out.height);
    for (int y = 0; y < out.height; ++y) {
        if (raw[y * (row + 1)] != 0) return unread;  // only unfiltered rows
        std::copy_n(&raw[y * (row + 1) + 1], row, &out.pixels[y * row]);
    }
    return out;
}

Status WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return Error{"no picture to write"};
    const auto bytes = EncodePng(width, height, channels, pixels);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"cannot open " + path + ": " + std::strerror(errno)};
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) return Error{"cannot write " + path};
    return Ok();
}

}  // namespace engine::render
