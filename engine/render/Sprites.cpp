/*
 * Paints small icons into an ImGui draw list from filled shapes and strokes. Each icon is a
 * function in one table keyed by name, written in unit coordinates against a Frame, which scales
 * them to a square on screen and carries the tint. DrawSprite looks the name up, fits the square
 * into the caller's box and runs the function. Within an icon the shapes are layered in call
 * order, so details such as holes and windows have to come after the body they sit on.
 */
#include "engine/render/Sprites.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265f;

// A square drawing frame: p(u, v) maps [0,1]^2 into the icon's box.
struct Frame {
    // Held by reference, so a Frame must not outlive the draw list; it is built for one icon and
    // dropped.
    ImDrawList& dl;
    float x, y, s;
    ImU32 col;
    ImVec2 p(float u, float v) const { return {x + u * s, y + v * s}; }
    float len(float f) const { return f * s; }
    // Below 1 the channels are multiplied by k; above 1 they move towards white by the fraction k
    // - 1, so 1.4 takes a channel of 0.22 to 0.22 + 0.78 * 0.4 = 0.53. Alpha is left alone, so
    // shaded parts fade together with the rest.
    ImU32 shade(float k) const {  // darker (k < 1) or lighter (k > 1) of the same colour
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
        if (k < 1) {
            c.x *= k, c.y *= k, c.z *= k;
        } else {
            c.x += (1 - c.x) * (k - 1), c.y += (1 - c.y) * (k - 1), c.z += (1 - c.z) * (k - 1);
        }
        return ImGui::ColorConvertFloat4ToU32(c);
    }
    // A colour of the picture's own, under the tint (white leaves it as it is).
    Frame In(float r, float g, float b) const {
        // Multiplies channel by channel and keeps the alpha, so a darkened or faded tint still
        // acts on an icon with its own hue.
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(col);
        c.x *= r, c.y *= g, c.z *= b;
        return {dl, x, y, s, ImGui::ColorConvertFloat4ToU32(c)};
    }
    void tri(float u0, float v0, float u1, float v1, float u2, float v2, ImU32 c) const {
        dl.AddTriangleFilled(p(u0, v0), p(u1, v1), p(u2, v2), c);
    }
    void rect(float u0, float v0, float u1, float v1, ImU32 c, float round = 0) const {
        dl.AddRectFilled(p(u0, v0), p(u1, v1), c, len(round));
    }
    void line(float u0, float v0, float u1, float v1, ImU32 c, float w) const {
        dl.AddLine(p(u0, v0), p(u1, v1), c, len(w));
    }
    void circle(float u, float v, float r, ImU32 c) const { dl.AddCircleFilled(p(u, v), len(r), c, 40); }
    void ring(float u, float v, float r, ImU32 c, float w) const {
        dl.AddCircle(p(u, v), len(r), c, 40, len(w));
    }
    // Angles are in radians from the right and grow clockwise on screen, because v runs downwards:
    // -kPi / 2 is the top. PathArcTo only adds points to the list's current path; PathStroke draws
    // them and empties it, so the two calls belong together. The 0 leaves the curve open.
    void arc(float u, float v, float r, float a0, float a1, ImU32 c, float w) const {
        dl.PathArcTo(p(u, v), len(r), a0, a1, 32);
        dl.PathStroke(c, 0, len(w));
    }
};

// A fan of ten triangles around the centre, since the outline is concave. It starts at the top and
// steps 36 degrees, with the radius alternating between r at the tips and 0.42 r in the notches.
// Each triangle ends on the radius the next one starts with, which closes the outline.
void Star(const Frame& f, float cx, float cy, float r, ImU32 c) {
    for (int i = 0; i < 10; ++i) {
        const float a0 = -kPi / 2 + i * kPi / 5, a1 = a0 + kPi / 5;
        const float r0 = i % 2 ? r * 0.42f : r, r1 = i % 2 ? r : r * 0.42f;
        f.tri(cx, cy, cx + std::cos(a0) * r0, cy + std::sin(a0) * r0, cx + std::cos(a1) * r1,
              cy + std::sin(a1) * r1, c);
    }
}

void Arrow(const Frame& f, float angle) {  // a solid triangle pointing along angle (0: right)
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns a point around the middle of the frame, not around its corner. With angle -kPi / 2 the
    // tip (0.82, 0.5) lands on (0.5, 0.18), pointing up.
    auto rot = [&](float u, float v) {
        return std::pair{0.5f + (u - 0.5f) * c - (v - 0.5f) * s, 0.5f + (u - 0.5f) * s + (v - 0.5f) * c};
    };
    auto [ax, ay] = rot(0.82f, 0.5f);
    auto [bx, by] = rot(0.25f, 0.15f);
    auto [cx, cy] = rot(0.25f, 0.85f);
    f.tri(ax, ay, bx, by, cx, cy, f.col);
}

using Painter = std::function<void(const Frame&)>;

// Built on the first call and constant afterwards, so iterators into it stay valid. The lookups
// and the list of names all read this table: an entry added here is known everywhere in this code,
// though the list in the header's comment is kept by hand.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> table = {
        {"circle", [](const Frame& f) { f.circle(0.5f, 0.5f, 0.48f, f.col); }},
        {"star", [](const Frame& f) { Star(f, 0.5f, 0.53f, 0.48f, f.col); }},
        {"coin",
         [](const Frame& f) {
             f.circle(0.5f, 0.5f, 0.48f, f.shade(0.75f));
             f.circle(0.5f, 0.5f, 0.4f, f.col);
             f.ring(0.5f, 0.5f, 0.3f, f.shade(0.8f), 0.05f);
         }},
        {"gold",
         [](const Frame& tint) {
             // The later shades must be taken from this recoloured frame, not from `tint`, or they
             // would lose the hue.
             const Frame f = tint.In(1.0f, 0.78f, 0.22f);
             f.circle(0.5f, 0.5f, 0.48f, f.shade(0.75f));
             f.circle(0.5f, 0.5f, 0.4f, f.col);
             Star(f, 0.5f, 0.52f, 0.25f, f.shade(1.4f));
         }},
        {"cash",
         [](const Frame& tint) {
             const Frame f = tint.In(0.45f, 0.8f, 0.4f);
             f.rect(0.02f, 0.22f, 0.98f, 0.78f, f.shade(0.75f), 0.06f);
             f.rect(0.07f, 0.27f, 0.93f, 0.73f, f.col, 0.04f);
             f.circle(0.5f, 0.5f, 0.15f, f.shade(0.75f));
             f.circle(0.18f, 0.5f, 0.05f, f.shade(0.75f));
             f.circle(0.82f, 0.5f, 0.05f, f.shade(0.75f));
         }},
        {"lock",
         [](const Frame& f) {
             // From kPi to 2 * kPi the arc passes over the top, giving the upper half of a ring.
             // Its ends lie at u = 0.5 - 0.2 and 0.5 + 0.2, where the two legs carry on down to
             // 0.5, slightly inside the body that starts at 0.48, so no gap shows.
             f.arc(0.5f, 0.42f, 0.2f, kPi, 2 * kPi, f.col, 0.09f);
             f.line(0.3f, 0.42f, 0.3f, 0.5f, f.col, 0.09f);
             f.line(0.7f, 0.42f, 0.7f, 0.5f, f.col, 0.09f);
             f.rect(0.18f, 0.48f, 0.82f, 0.95f, f.col, 0.08f);
             f.circle(0.5f, 0.68f, 0.07f, f.shade(0.5f));
             f.rect(0.47f, 0.7f, 0.53f, 0.84f, f.shade(0.5f));
         }},
        {"fuel",
         [](const Frame& f) {
             f.rect(0.15f, 0.12f, 0.62f, 0.95f, f.col, 0.06f);
             f.rect(0.22f, 0.2f, 0.55f, 0.45f, f.shade(0.45f), 0.03f);
             f.line(0.62f, 0.3f, 0.78f, 0.3f, f.col, 0.06f);
             f.line(0.78f, 0.3f, 0.85f, 0.45f, f.col, 0.06f);
             f.line(0.85f, 0.45f, 0.85f, 0.8f, f.col, 0.06f);
             f.line(0.85f, 0.8f, 0.72f, 0.8f, f.col, 0.06f);
         }},
        {"pause",
         [](const Frame& f) {
             f.rect(0.2f, 0.15f, 0.4f, 0.85f, f.col, 0.04f);
             f.rect(0.6f, 0.15f, 0.8f, 0.85f, f.col, 0.04f);
         }},
        {"play", [](const Frame& f) { Arrow(f, 0); }},
        {"next",
         [](const Frame& f) {
             f.tri(0.12f, 0.18f, 0.52f, 0.5f, 0.12f, 0.82f, f.col);
             f.tri(0.5f, 0.18f, 0.9f, 0.5f, 0.5f, 0.82f, f.col);
         }},
        {"back",
         [](const Frame& f) {
             f.tri(0.88f, 0.18f, 0.48f, 0.5f, 0.88f, 0.82f, f.col);
             f.tri(0.5f, 0.18f, 0.1f, 0.5f, 0.5f, 0.82f, f.col);
         }},
        {"right", [](const Frame& f) { Arrow(f, 0); }},
        {"left", [](const Frame& f) { Arrow(f, kPi); }},
        {"up", [](const Frame& f) { Arrow(f, -kPi / 2); }},
        {"down", [](const Frame& f) { Arrow(f, kPi / 2); }},
        {"home",
         [](const Frame& f) {
             f.tri(0.5f, 0.08f, 0.95f, 0.5f, 0.05f, 0.5f, f.col);
             f.rect(0.18f, 0.48f, 0.82f, 0.92f, f.col);
             f.rect(0.42f, 0.62f, 0.58f, 0.92f, f.shade(0.45f));
         }},
        {"restart",
         [](const Frame& f) {
             // Sweeps 324 degrees, from -63 to 261, which leaves a gap of 36 degrees near the top.
             // The triangle covers the end of the stroke at -63 degrees and makes it the arrow
             // head.
             f.arc(0.5f, 0.52f, 0.32f, -kPi * 0.35f, kPi * 1.45f, f.col, 0.11f);
             f.tri(0.62f, 0.05f, 0.88f, 0.28f, 0.56f, 0.38f, f.col);
         }},
        {"close",
         [](const Frame& f) {
             f.line(0.2f, 0.2f, 0.8f, 0.8f, f.col, 0.14f);
             f.line(0.8f, 0.2f, 0.2f, 0.8f, f.col, 0.14f);
         }},
        {"check",
         [](const Frame& f) {
             f.line(0.15f, 0.52f, 0.4f, 0.78f, f.col, 0.14f);
             f.line(0.38f, 0.78f, 0.87f, 0.22f, f.col, 0.14f);
         }},
        {"settings",
         [](const Frame& f) {
             // Eight thick spokes, 45 degrees apart, form the teeth. They start at 0.25, inside
             // the disc of radius 0.33 drawn next, so only the part from 0.33 to 0.46 sticks out.
             // The middle is a darker disc, not a real hole: the background does not show through.
             for (int i = 0; i < 8; ++i) {
                 const float a = i * kPi / 4, c = std::cos(a), s = std::sin(a);
                 f.line(0.5f + c * 0.25f, 0.5f + s * 0.25f, 0.5f + c * 0.46f, 0.5f + s * 0.46f, f.col, 0.15f);
             }
             f.circle(0.5f, 0.5f, 0.33f, f.col);
             f.circle(0.5f, 0.5f, 0.13f, f.shade(0.35f));
         }},
        {"sound",
         [](const Frame& f) {
             f.rect(0.08f, 0.36f, 0.3f, 0.64f, f.col);
             // The cone's point lies inside the box to its left, so the two join. Both waves share
             // the centre of the cone's wide edge and open about 51 degrees to either side of the
             // right.
             f.tri(0.2f, 0.5f, 0.52f, 0.12f, 0.52f, 0.88f, f.col);
             f.arc(0.52f, 0.5f, 0.18f, -kPi / 3.5f, kPi / 3.5f, f.col, 0.07f);
             f.arc(0.52f, 0.5f, 0.34f, -kPi / 3.5f, kPi / 3.5f, f.col, 0.07f);
         }},
        {"music",
         [](const Frame& f) {
             f.circle(0.3f, 0.78f, 0.14f, f.col);
             f.circle(0.74f, 0.68f, 0.14f, f.col);
             f.line(0.42f, 0.78f, 0.42f, 0.18f, f.col, 0.07f);
             f.line(0.86f, 0.68f, 0.86f, 0.08f, f.col, 0.07f);
             f.line(0.42f, 0.2f, 0.86f, 0.1f, f.col, 0.12f);
         }},
        {"gift",
         [](const Frame& f) {
             f.rect(0.12f, 0.45f, 0.88f, 0.95f, f.col, 0.03f);
             f.rect(0.06f, 0.3f, 0.94f, 0.47f, f.shade(1.2f), 0.03f);
             f.rect(0.44f, 0.3f, 0.56f, 0.95f, f.shade(0.55f));
             f.ring(0.36f, 0.2f, 0.12f, f.col, 0.06f);
             f.ring(0.64f, 0.2f, 0.12f, f.col, 0.06f);
         }},
        {"truck",
         [](const Frame& f) {
             f.rect(0.04f, 0.3f, 0.62f, 0.72f, f.col, 0.03f);
             f.rect(0.62f, 0.44f, 0.96f, 0.72f, f.col, 0.04f);
             f.rect(0.68f, 0.48f, 0.86f, 0.6f, f.shade(0.45f), 0.02f);
             f.circle(0.22f, 0.78f, 0.1f, f.shade(0.3f));
             f.circle(0.78f, 0.78f, 0.1f, f.shade(0.3f));
         }},
        {"timer",
         [](const Frame& f) {
             f.ring(0.5f, 0.55f, 0.38f, f.col, 0.09f);
             f.rect(0.42f, 0.04f, 0.58f, 0.12f, f.col);
             f.line(0.5f, 0.55f, 0.5f, 0.32f, f.col, 0.08f);
             f.line(0.5f, 0.55f, 0.66f, 0.62f, f.col, 0.08f);
         }},
        {"video",
         [](const Frame& f) {
             f.rect(0.05f, 0.2f, 0.95f, 0.8f, f.col, 0.1f);
             f.tri(0.4f, 0.33f, 0.68f, 0.5f, 0.4f, 0.67f, f.shade(0.35f));
         }},
    };
    return table;
}

}  // namespace

bool IsKnownSprite(const std::string& name) {
    return Painters().count(name) > 0;
}

// Copied out of the table once, in the map's alphabetical order rather than the order the header
// lists them in. The reference stays valid for later calls.
const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, paint] : Painters()) out.push_back(name);
        return out;
    }();
    return names;
}

bool DrawSprite(ImDrawList& list, const std::string& name, float x0, float y0, float x1, float y1,
                unsigned color) {
    auto it = Painters().find(name);
    // False means only that the name is unknown. A known name with an empty or inverted box
    // returns true below without drawing, so lack of room is not mistaken for a wrong name.
    if (it == Painters().end()) return false;
    const float s = std::min(x1 - x0, y1 - y0);
    if (s <= 0) return true;
    // Centres the square along the longer side: a box from (0, 0) to (100, 40) gives s = 40 with
    // its corner at (30, 0).
    const Frame f{list, (x0 + x1 - s) / 2, (y0 + y1 - s) / 2, s, color};
    it->second(f);
    return true;
}

void DrawMissingSprite(ImDrawList& list, float x0, float y0, float x1, float y1, float alpha) {
    if (x1 <= x0 || y1 <= y0) return;
    // Clamped so that an alpha outside 0 to 1 cannot spill into the colour bits when packed; 0.5
    // gives 127.
    const int a = std::clamp(int(alpha * 255), 0, 255);
    const ImU32 magenta = IM_COL32(230, 0, 200, a), grey = IM_COL32(110, 110, 110, a);
    constexpr int kSquares = 4;
    // Width and height are divided separately, so the checker fills the whole box and its cells
    // stretch with it. Only the question mark below keeps to a centred square.
    const float w = (x1 - x0) / kSquares, h = (y1 - y0) / kSquares;
    for (int i = 0; i < kSquares; ++i)
        for (int j = 0; j < kSquares; ++j)
            list.AddRectFilled({x0 + i * w, y0 + j * h}, {x0 + (i + 1) * w, y0 + (j + 1) * h},
                               (i + j) % 2 ? grey : magenta);
    const float s = std::min(x1 - x0, y1 - y0);
    const Frame f{list, (x0 + x1 - s) / 2, (y0 + y1 - s) / 2, s, IM_COL32(255, 255, 255, a)};
    // Three quarters of a circle, from the left over the top and the right to the bottom. It ends
    // at v = 0.36 + 0.16 = 0.52, exactly where the stem starts.
    f.arc(0.5f, 0.36f, 0.16f, -kPi, kPi * 0.5f, f.col, 0.09f);
    f.line(0.5f, 0.52f, 0.5f, 0.64f, f.col, 0.09f);
    f.circle(0.5f, 0.78f, 0.06f, f.col);
}

}  // namespace engine::render
