#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    Vec4 color;
    bool bold = false;
    float size = 0;
};

// Splits a text with the markup phone engines use: <b>, <i>, <color=#RRGGBB[AA]> or <color=name>,
// <size=N>, each closed by its </tag>. Anything else that looks like a tag stays as written.
std::vector<TextRun> ParseRichText(const std::string& text, Vec4 color, bool bold, float size);

// "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, cyan, magenta,
// orange, grey/gray, brown, purple, lime, navy, teal, maroon, olive, silver).
std::optional<Vec4> ParseColor(const std::string& text);

}  // namespace engine::render
