/*
 * Splits text with b, i, color and size tags into runs of one style each. ParseRichText walks the
 * text once, keeping a stack of open styles and the characters not yet put in a run; ParseColor
 * reads the values of color tags. A tag it cannot accept stays in the text as written.
 */
#include "engine/render/RichText.h"

#include <cctype>
#include <charconv>
#include <map>

namespace engine::render {

std::optional<Vec4> ParseColor(const std::string& raw) {
    std::string t = raw;
    // Quotes come off just as a matching pair; the length check keeps a lone quote from counting
    // as both ends.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        t = t.substr(1, t.size() - 2);
    if (!t.empty() && t[0] == '#') {
        const std::string hex = t.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Checked first because the conversion below ignores from_chars' result.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        auto byte = [&](size_t i) {
            unsigned value = 0;
            std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
            return float(value) / 255.0f;
        };
        // "#FF8000" gives 1, 0.502, 0 and, without a fourth pair, alpha 1.
        return Vec4(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
    }
    static const std::map<std::string, Vec4> names = {
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"lime", {0, 1, 0, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
    };
    std::string lower;
    for (char c : t) lower += char(std::tolower(static_cast<unsigned char>(c)));
    auto it = names.find(lower);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::vector<TextRun> ParseRichText(const std::string& text, Vec4 color, bool bold, float size) {
    struct Style {
        Vec4 color;
        bool bold;
        float size;
        std::string tag;
    };
    // The caller's style sits at the bottom and is never popped, so stack.back() is valid
    // throughout.
    std::vector<Style> stack = {{color, bold, size, ""}};
    std::vector<TextRun> runs;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = stack.back();
        // Joins text whose style did not change: "a<i>b</i>c" comes out as the single run "abc".
        if (!runs.empty() && runs.back().color == s.color && runs.back().bold == s.bold &&
            runs.back().size == s.size)
            runs.back().text += pending;
        else
            runs.push_back({pending, s.color, s.bold, s.size});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    const std::string name = tag.substr(1);
                    // A closing tag must match the innermost open one. In "<b><color=red>x</b>"
                    // the last tag is therefore shown as text, and both styles last to the end.
                    if (stack.size() > 1 && stack.back().tag == name) {
                        // Text gathered so far belongs to the old style, so it must be flushed
                        // before the stack changes, here and at the push below.
                        flush();
                        stack.pop_back();
                        handled = true;
                    }
                } else {
                    Style next = stack.back();
                    const size_t eq = tag.find('=');
                    const std::string name = tag.substr(0, eq);
                    const std::string value = eq == std::string::npos ? "" : tag.substr(eq + 1);
                    next.tag = name;
                    if (name == "b" && eq == std::string::npos) {
                        next.bold = true;
                        handled = true;
                    } else if (name == "i" && eq == std::string::npos) {
                        // Changes no style, yet is pushed so that its closing tag finds a match
                        // and disappears too.
                        handled = true;
                    } else if (name == "color") {
                        if (auto c = ParseColor(value)) {
                            // The alpha is scaled by the caller's colour, not the enclosing tag's,
                            // so fading the whole text fades coloured parts once, however deep
                            // they are nested.
                            next.color = Vec4(c->r, c->g, c->b, c->a * color.a);
                            handled = true;
                        }
                    } else if (name == "size") {
                        char* end = nullptr;
                        const float v = std::strtof(value.c_str(), &end);
                        // The whole value must be a positive number: "12" passes, "12px" and "0"
                        // do not. The size replaces the enclosing one.
                        if (!value.empty() && end && *end == '\0' && v > 0) {
                            next.size = v;
                            handled = true;
                        }
                    }
                    if (handled) {
                        flush();
                        stack.push_back(next);
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag just the "<" is taken, so a real tag further on is still found: in
        // "1 < <b>2</b>" the first bracket stays and the 2 is bold.
        pending += text[i++];
    }
    flush();
    return runs;
}

}  // namespace engine::render
