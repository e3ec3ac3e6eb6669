#include "engine/render/TextSizes.h"

#include <algorithm>
#include <iterator>

namespace engine::render {

namespace {

// Reference units: every size the interface sets its texts in, each baked as it is so that it is
// drawn pixel for pixel. Bold sets titles and button labels.
constexpr float kRegular[] = {22, 24, 28, 32, 36, 38, 40, 42, 44, 46, 48, 52, 56, 60, 64, 72, 96};
constexpr float kBold[] = {32, 40, 44, 60, 72, 80, 84, 120};
// The rarer glyphs (accented Latin beyond Latin-1, punctuation, currency, arrows) of every size
// come from one size of each face, scaled: most texts are smaller than it, so they shrink.
constexpr float kRegularFull = 64, kBoldFull = 80;
constexpr float kSmallest = 4;  // pixels: a tiny window still gets shapes

FaceBake Face(const float* first, const float* last, float full, float scale) {
    FaceBake out;
    for (const float* s = first; s != last; ++s) {
        if (*s == full) out.full = out.sizes.size();
        out.sizes.push_back(std::max(*s * scale, kSmallest));
    }
    return out;
}

}  // namespace

TextBake BakeFor(float scale) {
    return {Face(std::begin(kRegular), std::end(kRegular), kRegularFull, scale),
            Face(std::begin(kBold), std::end(kBold), kBoldFull, scale)};
}

size_t BakedSizeFor(const std::vector<float>& sizes, float px) {
    for (size_t i = 0; i < sizes.size(); ++i)
        if (px <= sizes[i] * 1.001f) return i;  // the same product of a scale may round either way
    return sizes.empty() ? 0 : sizes.size() - 1;
}

}  // namespace engine::render
