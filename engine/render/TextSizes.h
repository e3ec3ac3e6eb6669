#pragma once
#include <cstddef>
#include <vector>

namespace engine::render {

// The sizes one face is baked at, in window pixels, smallest first. The one at `full` carries
// every glyph the interface can show; the others carry Latin-1 and borrow the rest from it.
struct FaceBake {
    std::vector<float> sizes;
    size_t full = 0;
};
struct TextBake {
    FaceBake regular, bold;
};

// For a canvas scale: window pixels per reference unit.
TextBake BakeFor(float scale);

// Which of `sizes` (smallest first) draws a text of `px` pixels: the smallest at least that large,
// which the text shrinks a little, else the largest.
size_t BakedSizeFor(const std::vector<float>& sizes, float px);

}  // namespace engine::render
