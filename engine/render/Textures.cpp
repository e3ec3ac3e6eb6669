/*
 * Computes square RGBA images for a fixed set of names, with no picture files. A name selects a
 * function from (u, v) in [0,1] to a colour, and MakeTexture evaluates it once per pixel. The
 * natural looking ones build on layered noise: a hash gives each lattice point a value, Noise
 * blends between points and Fbm sums octaves. Seeds are constants, so the same name and size give
 * the same image.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::render {

namespace {

// Relies on unsigned wrap-around. The shifts fold high bits into the low ones, which matters
// because Lattice keeps only the low 16.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 8 becomes 7. The period must not be zero.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(Hash(x, y, seed) & 0xFFFF) / 65535.0f;
}

// Value noise that repeats every `period` cells, so the texture tiles.
float Noise(float x, float y, int period, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Eases the fraction so that the slope is zero at lattice points and no creases show along
    // cell borders; 0.25 becomes 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Each octave doubles the period and halves the weight. Scaling u and v by the same whole period
// makes every octave wrap exactly between 0 and 1. Dividing by the summed weights (0.9375 for four
// octaves) keeps the result in 0 to 1; `octaves` must be at least 1, or this divides zero by zero.
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u * period, v * period, period, seed + o);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

using Painter = std::function<Rgb(float u, float v)>;

// An unknown name gives an empty function, which both callers below test for.
Painter PainterFor(const std::string& name) {
    if (name == "asphalt")
        return [](float u, float v) {
            // The grit has 256 cells across whatever the image size, so at 256 pixels each one
            // gets its own value.
            const float n = Fbm(u, v, 8, 4, 1), grit = Lattice(int(u * 256), int(v * 256), 256, 7);
            const float g = 0.28f + 0.12f * n + 0.08f * (grit - 0.5f);
            return Rgb{g, g, g * 1.04f};
        };
    if (name == "water")
        return [](float u, float v) {
            const float w = Fbm(u, v, 4, 4, 3);
            // Four waves along u and two along v: whole numbers, so opposite edges meet. The noise
            // bends the crests.
            const float ripple = 0.5f + 0.5f * std::sin((u + v * 0.5f + w * 0.6f) * 6.2831853f * 4);
            return Mix(Rgb{0.08f, 0.3f, 0.5f}, Rgb{0.3f, 0.6f, 0.78f}, 0.35f * w + 0.3f * ripple * ripple);
        };
    if (name == "grass")
        return [](float u, float v) {
            const float n = Fbm(u, v, 4, 5, 11), blade = Lattice(int(u * 256), int(v * 256), 256, 12);
            return Mix(Rgb{0.2f, 0.42f, 0.14f}, Rgb{0.42f, 0.62f, 0.22f}, 0.7f * n + 0.3f * blade);
        };
    if (name == "dirt")
        return [](float u, float v) {
            const float n = Fbm(u, v, 6, 4, 21);
            return Mix(Rgb{0.38f, 0.28f, 0.18f}, Rgb{0.6f, 0.47f, 0.32f}, n);
        };
    if (name == "sand")
        return [](float u, float v) {
            const float n = Fbm(u, v, 8, 3, 31);
            return Mix(Rgb{0.78f, 0.7f, 0.5f}, Rgb{0.92f, 0.85f, 0.66f}, n);
        };
    if (name == "concrete")
        return [](float u, float v) {
            const float n = Fbm(u, v, 6, 4, 41);
            // The joint is the first 2% of each quarter. At 256 pixels that is one pixel; at 64
            // the first centre falls at 0.031, so none appears.
            const bool joint = std::fmod(u * 4, 1.0f) < 0.02f || std::fmod(v * 4, 1.0f) < 0.02f;
            const float g = (0.62f + 0.15f * n) * (joint ? 0.7f : 1.0f);
            return Rgb{g, g, g * 0.98f};
        };
    if (name == "wood")
        return [](float u, float v) {
            const float n = Fbm(u, v, 4, 3, 51);
            const float grain = 0.5f + 0.5f * std::sin((v * 24 + n * 4) * 3.14159265f);
            const bool plank = std::fmod(u * 4, 1.0f) < 0.03f;
            return Mix(Rgb{0.42f, 0.26f, 0.12f}, Rgb{0.66f, 0.45f, 0.24f}, grain * (plank ? 0.2f : 1.0f));
        };
    if (name == "metal")
        return [](float u, float v) {
            const float n = Fbm(u * 0.2f, v, 16, 3, 61);
            const float g = 0.55f + 0.2f * n;
            return Rgb{g, g * 1.01f, g * 1.05f};
        };
    if (name == "checker")
        return [](float u, float v) {
            const bool on = (int(u * 8) + int(v * 8)) % 2 == 0;
            return on ? Rgb{0.9f, 0.9f, 0.9f} : Rgb{0.2f, 0.2f, 0.2f};
        };
    if (name == "stripes")
        return [](float u, float) {
            return int(u * 8) % 2 == 0 ? Rgb{0.95f, 0.8f, 0.1f} : Rgb{0.1f, 0.1f, 0.1f};
        };
    return nullptr;
}

}  // namespace

bool IsKnownTexture(const std::string& name) {
    return PainterFor(name) != nullptr;
}

TextureImage MakeTexture(const std::string& name, int size) {
    TextureImage img;
    img.width = img.height = std::max(size, 1);
    // Filling with 255 makes an unknown name plain white, and sets the alpha, which the loop never
    // writes.
    img.rgba.assign(size_t(img.width) * img.height * 4, 255);
    const Painter paint = PainterFor(name);
    if (!paint) return img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Samples pixel centres, so u and v stay strictly between 0 and 1: a width of 2 gives
            // 0.25 and 0.75.
            const Rgb c = paint((x + 0.5f) / img.width, (y + 0.5f) / img.height);
            uint8_t* px = &img.rgba[(size_t(y) * img.width + x) * 4];
            px[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            px[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            px[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
        }
    return img;
}

}  // namespace engine::render
