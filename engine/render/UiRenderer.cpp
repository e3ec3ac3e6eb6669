/*
 * Draws the interface each frame by walking the canvas objects and writing rectangles, sprites and
 * text into ImGui's background draw list. Draw first lends the layout, pointer and focus to Impl,
 * then lets KeepFontsSharp swap the fonts, and only then opens an ImGui frame. DrawObject recurses
 * from each canvas root, handing its frame and fade down to the children; pedals and the overlay
 * follow, so they lie on top. Positions are in window units, and only the choice of font size goes
 * through the pixel density.
 */
#include "engine/render/UiRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RichText.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/render/Textures.h"
#include "engine/render/UiPlatform.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Widgets.h"

namespace engine::render {

namespace {

// A resize bakes the texts again once the new size has held this many frames, not on every step
// of a drag.
constexpr int kFramesBeforeRebake = 10;

// Window pixels per window unit: above 1 on a high-density display.
float PixelDensity(SDL_Window* window) {
    // A window 1280 units wide with 2560 pixels gives 2. Without a size it counts as 1, so nothing
    // is divided by zero.
    const uiplatform::Surface s = uiplatform::Measure(window);
    return s.width > 0 && s.pixelWidth > 0 ? s.pixelWidth / s.width : 1.0f;
}

// The inherited fade multiplies the colour's own alpha: 0.5 under a fade of 0.5 is packed as 0.25.
ImU32 Pack(Vec4 c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f),
                                                 std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

Vec4 Lighter(Vec4 c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
// Scales the channels towards black and leaves alpha alone: 0.5 with k = 0.25 becomes 0.375.
Vec4 Darker(Vec4 c, float k) {
    return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
}

// One placed word (or space) of a laid-out text.
struct Piece {
    // Size and width are in window units. The font belongs to the current UiFonts, so a piece must
    // not be kept beyond the frame: a rebake destroys it.
    std::string text;
    ImFont* font;
    float size, width;
    ImU32 color;
    bool space, newline;
};

}  // namespace

struct UiRenderer::Impl {
    SDL_Window* window;
    SceneRenderer& textures;
    std::unique_ptr<UiFonts> fonts;
    float density = 1;  // window pixels per window unit
    // The scale waiting to be baked and the number of frames in a row it has been wanted.
    float pendingScale = 0;
    int pendingFrames = 0;
    // Borrowed from the caller for the length of one Draw and null between draws, so the drawing
    // methods may only run inside it.
    const ui::UiLayout* layout = nullptr;
    const UiPointer* pointer = nullptr;
    const Button* focused = nullptr;

    Impl(SDL_Window* w, SceneRenderer& t) : window(w), textures(t) {}

    // Needs density to be set already. It leaves out the player's text size, which is known only
    // once Draw brings a layout; KeepFontsSharp then bakes again if that size asks for it.
    float WantedScale() const {
        const uiplatform::Surface s = uiplatform::Measure(window);
        return ui::UiLayout::ScaleFor({s.width, s.height}) * density;
    }

    // The order matters: Upload gives the atlas its texture, ImGui is pointed at the new atlas,
    // and only then does the assignment destroy the old fonts and their texture. The GL context
    // must be current, and no ImGui frame may be open.
    void Use(std::unique_ptr<UiFonts> baked) {
        baked->Upload();
        ImGui::GetIO().Fonts = baked->atlas();
        fonts = std::move(baked);
    }

    void KeepFontsSharp() {
        density = PixelDensity(window);
        // baked for the player's text size, which most texts are drawn at
        const float scale = layout->scale() * std::max(layout->textScale, 1.0f) * density;
        // The tolerance is a thousandth of the baked scale: fonts baked at 2 serve wanted scales
        // from 1.998 to 2.002. Coming back within it also drops a pending rebake.
        if (std::fabs(scale - fonts->scale()) <= fonts->scale() * 1e-3f) {
            pendingFrames = 0;
            return;
        }
        // Another scale starts the count again, so a window still being dragged never reaches the
        // limit. A scale that holds is baked on its tenth frame, on this thread.
        if (scale != pendingScale) pendingScale = scale, pendingFrames = 0;
        if (++pendingFrames >= kFramesBeforeRebake) {
            Use(std::make_unique<UiFonts>(scale));
            pendingFrames = 0;
        }
    }

    // Takes window units, while the fonts were baked in window pixels: 20 units at density 2 pick
    // the face baked nearest to what 40 pixels need.
    ImFont* Font(bool bold, float px) const { return fonts->Pick(bold, px * density); }

    // This list belongs to no ImGui window, so nothing has to be opened first, but it can be
    // filled only between NewFrame and Render.
    ImDrawList& List() { return *ImGui::GetBackgroundDrawList(); }

    // Rectangles arrive in window units; radii and widths are in window units too.
    void Panel(const RectTransform::Rect& r, Vec4 color, float alpha, float radius, float fill = 1) {
        // Less than one step of an 8-bit alpha, so there is nothing worth drawing.
        if (color.a * alpha <= 0.003f) return;
        // The fill shortens the rectangle from the right: 0.25 of a width of 200 draws 50. Values
        // outside 0 to 1 are clamped.
        List().AddRectFilled({r.x, r.y}, {r.x + r.w * std::clamp(fill, 0.0f, 1.0f), r.y + r.h},
                             Pack(color, alpha), radius);
    }

    // An image with a sprite draws only that, tinted and perhaps turned; corner radius, fill
    // amount and the button's rim apply to plain rectangles alone.
    void DrawImage(const Image& img, const RectTransform::Rect& r, float scale, float alpha,
                   const Button* button) {
        Vec4 color = img.color;
        if (button) color = ButtonTint(*button, color);
        if (!img.sprite.empty()) {
            // Remembers where this sprite's vertices begin, so that Rotate leaves everything drawn
            // before it in place.
            const int first = List().VtxBuffer.Size;
            if (!DrawSprite(List(), img.sprite, r.x, r.y, r.x + r.w, r.y + r.h, Pack(color, alpha)))
                DrawMissingSprite(List(), r.x, r.y, r.x + r.w, r.y + r.h, alpha);
            if (img.rotation != 0) Rotate(first, {r.x + r.w / 2, r.y + r.h / 2}, img.rotation);
            return;
        }
        // The radius stops at half the shorter side: 16 on a rectangle of 40 by 20 becomes 10.
        const float radius = std::min(img.cornerRadius * scale, std::min(r.w, r.h) / 2);
        Panel(r, color, alpha, radius, img.fillAmount);
        if (button)  // a thin rim marks what can be pressed
            List().AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, Pack(Darker(color, 0.35f), alpha * 0.8f),
                           radius, 0, std::max(1.0f, 3 * scale));
    }

    // Turns the vertices drawn since `first` about `centre`: the icons are drawn upright, and a
    // pointer turns as a whole whatever shapes it is made of.
    void Rotate(int first, ImVec2 centre, float degrees) {
        // With y growing downwards, positive degrees turn clockwise on screen: at 90, a point
        // right of the centre moves below it. The start is an index rather than a pointer because
        // the vertex buffer may move as it grows.
        const float rad = degrees * 3.14159265f / 180, c = std::cos(rad), s = std::sin(rad);
        ImDrawList& list = List();
        for (int i = first; i < list.VtxBuffer.Size; ++i) {
            ImVec2& p = list.VtxBuffer[i].pos;
            const float x = p.x - centre.x, y = p.y - centre.y;
            p = {centre.x + x * c - y * s, centre.y + x * s + y * c};
        }
    }

    // The first state that matches wins: a button that cannot be used looks dimmed even under the
    // pointer, and a pressed one darkens although it is hovered too.
    Vec4 ButtonTint(const Button& b, Vec4 base) const {
        Vec4 c = base * b.normalColor;
        if (!IsInteractable(b))
            return Vec4(Darker(c, 0.45f).r, Darker(c, 0.45f).g, Darker(c, 0.45f).b, c.a * 0.7f);
        if (pointer && pointer->pressed.get() == &b) return Darker(c, 0.25f);
        if (pointer && pointer->hovered.get() == &b) return Lighter(c, 0.2f);
        return c;
    }

    void DrawRaw(const RawImage& raw, const RectTransform::Rect& r, float alpha) {
        const ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};
        if (!raw.texture.empty() && !IsKnownTexture(raw.texture)) {
            // a picture that is not made here (an ad's icon): a tile coloured by its name, with an icon
            const uint32_t h = uint32_t(std::hash<std::string>{}(raw.texture));
            const Vec4 tint{0.25f + float(h & 0xFF) / 512, 0.25f + float((h >> 8) & 0xFF) / 512,
                            0.35f + float((h >> 16) & 0xFF) / 512, 1};
            Panel(r, tint * raw.color, alpha, std::min(r.w, r.h) * 0.15f);
            const float inset = std::min(r.w, r.h) * 0.2f;
            const ImVec2 ia{r.x + inset, r.y + inset}, ib{r.x + r.w - inset, r.y + r.h - inset};
            DrawSprite(List(), raw.texture.find("choice") != std::string::npos ? "play" : "star", ia.x, ia.y,
                       ib.x, ib.y, Pack({1, 1, 1, 1}, alpha));
            return;
        }
        // ImGui carries a texture as an opaque id, and its OpenGL backend reads the GL texture
        // name back out of it.
        const auto id = static_cast<intptr_t>(textures.TextureId(raw.texture));
        List().AddImage(reinterpret_cast<ImTextureID>(id), a, b, {0, 0}, {1, 1}, Pack(raw.color, alpha));
    }

    void DrawSlider(const Slider& s, const RectTransform::Rect& r, float scale, float alpha) {
        const float span = s.maxValue - s.minValue;
        // A value of 50 in a range from 0 to 200 fills a quarter. A range without extent would
        // divide by zero and shows as empty.
        const float t = span != 0 ? std::clamp((s.value() - s.minValue) / span, 0.0f, 1.0f) : 0.0f;
        const float radius = std::min(r.h / 2, 14 * scale), rim = 4 * scale;
        Panel(r, {0.08f, 0.08f, 0.1f, 0.75f}, alpha, radius);
        // The fill sits inside the dark trough by the rim on each side. Its radius shrinks by the
        // same rim, which keeps the two curves parallel, and a tiny slider gets zero sizes instead
        // of negative ones.
        RectTransform::Rect inner{r.x + rim, r.y + rim, std::max(r.w - 2 * rim, 0.0f),
                                  std::max(r.h - 2 * rim, 0.0f)};
        if (t > 0) Panel(inner, s.fillColor, alpha, std::max(radius - rim, 0.0f), t);
    }

    // Cuts each run into words, stretches of spaces and newlines, and measures them: "Go now"
    // makes three pieces. Cutting at single bytes leaves UTF-8 characters whole, since the bytes
    // of a space or newline never occur inside a longer one.
    std::vector<Piece> Layout(const Text& t, float scale, float alpha) {
        const float size = float(t.fontSize) * scale;
        std::vector<Piece> out;
        const auto runs = t.supportRichText
                              ? ParseRichText(t.text, t.color, t.bold, float(t.fontSize))
                              : std::vector<TextRun>{{t.text, t.color, t.bold, float(t.fontSize)}};
        for (const TextRun& run : runs) {
            // Sizes in a run are design units like the text's own fontSize; a run without a size
            // takes that one.
            const float px = run.size > 0 ? run.size * scale : size;
            ImFont* font = Font(run.bold, px);
            const ImU32 col = Pack(run.color, alpha);
            size_t i = 0;
            while (i < run.text.size()) {
                const char c = run.text[i];
                if (c == '\n') {
                    // A newline has no text and no width; it is there for DrawText to end the line
                    // at.
                    out.push_back({"", font, px, 0, col, false, true});
                    ++i;
                    continue;
                }
                const bool space = c == ' ';
                // The character at i always matches its own kind, so j ends beyond i and the loop
                // moves on.
                size_t j = i;
                while (j < run.text.size() && run.text[j] != '\n' && (run.text[j] == ' ') == space) ++j;
                std::string word = run.text.substr(i, j - i);
                const float w = font->CalcTextSizeA(px, 1e9f, 0, word.c_str()).x;
                out.push_back({std::move(word), font, px, w, col, space, false});
                i = j;
            }
        }
        return out;
    }

    // Works in two passes: the pieces are first gathered into lines, because the alignment needs
    // each line's width and the total height, and then drawn line by line.
    void DrawText(const Text& t, const RectTransform::Rect& r, float scale, float alpha) {
        if (t.text.empty() || t.color.a * alpha <= 0.003f) return;
        const ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};
        const float width = b.x - a.x;
        std::vector<Piece> pieces = Layout(t, scale, alpha);
        // break into lines that fit the width, at spaces
        struct Line {
            // Indexes into pieces, with last one past the end.
            size_t first, last;
            float width, height;
        };
        std::vector<Line> lines;
        Line cur{0, 0, 0, 0};
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            // Half a unit of slack absorbs rounding. In a width of 100, pieces of 60, 5 (a space)
            // and 50 add up to 115, so the third starts a new line. A word too wide for the box
            // stays on its line when that is empty, rather than leaving a blank line above.
            const bool overflow = !p.space && cur.width + p.width > width + 0.5f && cur.width > 0;
            if (p.newline || overflow) {
                cur.last = i;
                lines.push_back(cur);
                // A newline is used up here, while the word that overflowed opens the next line
                // and is added to it below.
                cur = {p.newline ? i + 1 : i, 0, 0, 0};
                if (p.newline) continue;
            }
            // This holds after a newline too; only the first line of the text keeps its leading
            // spaces.
            if (p.space && cur.width == 0 && !lines.empty()) {  // no leading space on a wrapped line
                cur.first = i + 1;
                continue;
            }
            cur.width += p.width;
            cur.height = std::max(cur.height, p.size);
        }
        // The last line has no break to close it. A text ending in a newline therefore gets one
        // more, empty line.
        cur.last = pieces.size();
        lines.push_back(cur);
        float total = 0;
        const float base = float(t.fontSize) * scale;
        for (Line& l : lines) {
            // An empty line has no piece to give it a height, so it takes the text's own size.
            if (l.height == 0) l.height = base;
            // trailing spaces take no room when aligning
            for (size_t k = l.last; k > l.first && pieces[k - 1].space; --k) l.width -= pieces[k - 1].width;
            total += l.height;
        }
        // The alignment counts through a grid of three by three, row by row: 5 is row 1, column 2,
        // the middle of the right side.
        const int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
        // Text taller than its box spills out downwards, both ways or upwards, depending on the
        // row.
        float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - total) / 2 : b.y - total;
        ImDrawList& list = List();
        // One text size of margin around the box lets shadows and slight overflow show and cuts
        // off what goes further.
        list.PushClipRect({a.x - base, a.y - base}, {b.x + base, b.y + base}, true);
        for (const Line& l : lines) {
            float x = col == 0 ? a.x : col == 1 ? (a.x + b.x - l.width) / 2 : b.x - l.width;
            for (size_t k = l.first; k < l.last && k < pieces.size(); ++k) {
                const Piece& p = pieces[k];
                if (p.newline) continue;
                if (!p.space) {
                    // a soft shadow keeps light text readable over the 3D scene
                    const ImU32 shadow =
                        IM_COL32(0, 0, 0, int(((p.color >> IM_COL32_A_SHIFT) & 0xFF) * 0.45f));
                    const float off = std::max(1.0f, p.size * 0.04f);
                    // Smaller pieces move down to the bottom of the line: one of size 20 in a line
                    // of 32 starts 12 lower.
                    const float dy = l.height - p.size;
                    list.AddText(p.font, p.size, {x + off, y + dy + off}, shadow, p.text.c_str());
                    list.AddText(p.font, p.size, {x, y + dy}, p.color, p.text.c_str());
                }
                // Spaces are not drawn but still move the pen.
                x += p.width;
            }
            y += l.height;
        }
        list.PopClipRect();
    }

    // Draws the object, then its children over it. An inactive or wholly faded object ends the
    // walk here, which hides everything below it too. Alpha is passed by value, so nested fades
    // multiply, 0.5 within 0.5 giving 0.25, without touching siblings.
    void DrawObject(const GameObject& o, const ui::Placement& frame, float alpha) {
        if (!o.activeSelf()) return;
        if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled())
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (alpha <= 0.003f) return;
        // An object without a RectTransform is transparent to the layout: its children are placed
        // in the frame it was given.
        ui::Placement inner = frame;
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const ui::Placement own = ui::Place(*layout, frame, *rt);
            inner = ui::ChildFrame(*layout, *rt, own);
            const RectTransform::Rect& r = own.rect;
            const float scale = own.scale;
            auto* button = o.GetComponent<Button>();
            // A disabled button component leaves its image untinted and without a rim, like any
            // other picture.
            if (button && !button->isActiveAndEnabled()) button = nullptr;
            bool drewBack = false;
            if (auto* img = o.GetComponent<Image>(); img && img->isActiveAndEnabled()) {
                DrawImage(*img, r, scale, alpha, button);
                drewBack = true;
            }
            if (auto* raw = o.GetComponent<RawImage>(); raw && raw->isActiveAndEnabled()) {
                DrawRaw(*raw, r, alpha);
                drewBack = true;
            }
            // A button with no picture of its own still needs something to press, so it gets an
            // orange rectangle that shows its states like the rest.
            if (button && !drewBack) {
                Image plain;
                plain.color = {0.95f, 0.6f, 0.1f, 1};
                DrawImage(plain, r, scale, alpha, button);
            }
            if (auto* s = o.GetComponent<Slider>(); s && s->isActiveAndEnabled())
                DrawSlider(*s, r, scale, alpha);
            if (auto* t = o.GetComponent<Text>(); t && t->isActiveAndEnabled()) {
                // the player's text size, as the layout works it out
                const float designed = float(t->fontSize) * scale;
                // DrawText multiplies font sizes by the scale it is given, so the growth goes in
                // there: size 20 at scale 1.5 is designed as 30, and if it should be 36 the scale
                // passed is 1.8. Sizes set in rich text grow by the same ratio.
                const float grown = ui::TextPixels(*layout, float(t->fontSize), own);
                DrawText(*t, r, designed > 0 ? scale * grown / designed : scale, alpha);
            }
        }
        for (const auto& ch : o.children()) DrawObject(*ch, inner, alpha);
        // Comes after the children, so the frame lies over the label. The null test is needed: an
        // object without a button would otherwise match when nothing has the focus.
        if (focused && o.GetComponent<Button>() == focused)
            if (auto* rt = o.GetComponent<RectTransform>()) DrawFocus(ui::Place(*layout, frame, *rt), alpha);
    }

    // The keys' focus: a bright frame just outside the button, over its label.
    void DrawFocus(const ui::Placement& at, float alpha) {
        const RectTransform::Rect& r = at.rect;
        // The strokes lie side by side: at scale 1 the white one covers about 5 to 11 units
        // outside the button and the dark one 11 to 17, so the frame shows on light and dark
        // grounds.
        const float out = 8 * at.scale, width = std::max(2.0f, 6 * at.scale);
        const ImVec2 a{r.x - out, r.y - out}, b{r.x + r.w + out, r.y + r.h + out};
        List().AddRect({a.x - width, a.y - width}, {b.x + width, b.y + width},
                       Pack({0.1f, 0.1f, 0.15f, 0.8f}, alpha), 20 * at.scale, 0, width);
        List().AddRect(a, b, Pack({1, 1, 1, 1}, alpha), 16 * at.scale, 0, width);
    }

    void DrawPedals(const PedalOverlay& pedals) {
        if (!pedals.visible) return;
        // The areas must already hold window units, as PlacePedals writes them.
        for (const auto& area : pedals.layout.areas) {
            bool held = false;
            const char* icon = "up";
            switch (area.control) {
                case input::Control::Forward:
                    held = pedals.held.forward > 0, icon = "up";
                    break;
                case input::Control::Back:
                    held = pedals.held.back > 0, icon = "down";
                    break;
                // Steering is one signed value, so the left and right arrows never light up
                // together.
                case input::Control::SteerLeft:
                    held = pedals.held.steer < 0, icon = "left";
                    break;
                case input::Control::SteerRight:
                    held = pedals.held.steer > 0, icon = "right";
                    break;
                case input::Control::Handbrake:
                    held = pedals.held.handbrake > 0, icon = "close";
                    break;
            }
            const RectTransform::Rect r{area.x, area.y, area.w, area.h};
            Panel(r, held ? Vec4{1, 1, 1, 0.55f} : Vec4{0.1f, 0.1f, 0.12f, 0.4f}, 1, 24 * layout->scale());
            // A quarter of the shorter side is left free all round: on a square of 80 the icon
            // takes the middle 40.
            const float inset = std::min(r.w, r.h) * 0.25f;
            DrawSprite(List(), icon, r.x + inset, r.y + inset, r.x + r.w - inset, r.y + r.h - inset,
                       IM_COL32(255, 255, 255, held ? 255 : 200));
        }
    }

    void DrawOverlay(const ScreenOverlay& overlay) {
        using Kind = ScreenOverlay::Shape::Kind;
        ImDrawList& dl = List();
        // Shapes are drawn in list order, later ones on top. What size means depends on the kind:
        // a corner radius for a box, a line width for a frame or line, a radius for a circle, a
        // height for text.
        for (const ScreenOverlay::Shape& s : overlay.shapes) {
            const ImU32 col = IM_COL32(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
            const ImVec2 a{s.from.x, s.from.y}, b{s.to.x, s.to.y};
            switch (s.kind) {
                case Kind::Shade:
                    dl.AddRectFilled({0, 0}, {layout->window.x, layout->window.y}, col);
                    break;
                case Kind::Box:
                    dl.AddRectFilled(a, b, col, s.size);
                    break;
                case Kind::Frame:
                    dl.AddRect(a, b, col, 0, 0, s.size);
                    break;
                case Kind::Circle:
                    dl.AddCircleFilled(a, s.size, col);
                    break;
                case Kind::Line:
                    dl.AddLine(a, b, col, s.size);
                    break;
                case Kind::Text: {
                    const float px = s.size;
                    ImFont* font = Font(false, px);
                    const ImVec2 ext = font->CalcTextSizeA(px, 1e9f, 0, s.text.c_str());
                    // The text is centred on its from point in both directions.
                    dl.AddText(font, px, {a.x - ext.x / 2, a.y - ext.y / 2}, col, s.text.c_str());
                    break;
                }
            }
        }
    }
};

UiRenderer::UiRenderer(SDL_Window* window, void* glContext, SceneRenderer& textures,
                       std::future<std::unique_ptr<UiFonts>> baking)
    : impl_(std::make_unique<Impl>(window, textures)) {
    Impl& d = *impl_;
    // Comes first, because WantedScale multiplies by it.
    d.density = PixelDensity(window);
    // Waits for the bake to finish, or runs it here when it was deferred. It has to come before
    // CreateContext, since no ImGui context may exist while fonts bake on another thread.
    std::unique_ptr<UiFonts> fonts = baking.valid() ? baking.get() : nullptr;
    // baked for the size asked for: the window may have come out otherwise
    if (!fonts || std::fabs(fonts->scale() - d.WantedScale()) > fonts->scale() * 1e-3f)
        fonts = std::make_unique<UiFonts>(d.WantedScale());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext(fonts->atlas());  // the atlas stays ours
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    uiplatform::Init(window, glContext);
    ImGui_ImplOpenGL3_Init(uiplatform::GlslVersion());
    {
        // The backend would turn the whole atlas into four channels for a texture of its own: it
        // makes that texture from a one-pixel stand-in instead, and the atlas keeps ours.
        ImFontAtlas standIn;
        // The atlas frees its pixels with ImGui's allocator when it goes out of scope, so they
        // must come from there.
        standIn.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(4));
        *standIn.TexPixelsRGBA32 = 0;
        standIn.TexWidth = standIn.TexHeight = 1;
        io.Fonts = &standIn;
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        // Both calls act on whatever atlas io.Fonts names, so they must run before ours is put
        // back; that in turn must happen before the local atlas is destroyed.
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts = fonts->atlas();
    }
    d.Use(std::move(fonts));
}

// Undoes the constructor backwards: the backends need the context, and the context must be gone
// before the atlas it uses. The GL context must still be current, as textures and shaders are
// deleted here.
UiRenderer::~UiRenderer() {
    ImGui_ImplOpenGL3_Shutdown();
    uiplatform::Shutdown();
    ImGui::DestroyContext();
    impl_->fonts.reset();  // after the context that pointed at them
}

bool UiRenderer::dejaVuLoaded() const {
    return impl_->fonts->dejaVu();
}

FontAtlasStats UiRenderer::fontAtlas() const {
    return impl_->fonts->stats();
}

// The fonts are settled before NewFrame, because changing the atlas within a frame would pull it
// from under text already laid out. KeepFontsSharp in turn reads the layout, so that is set first.
void UiRenderer::Draw(World& world, const ui::UiLayout& layout, const UiPointer& pointer,
                      const PedalOverlay& pedals, const ScreenOverlay* overlay) {
    Impl& d = *impl_;
    d.layout = &layout;
    d.pointer = &pointer;
    d.focused = UiFocus::Shown(world);
    d.KeepFontsSharp();
    ImGui_ImplOpenGL3_NewFrame();
    uiplatform::NewFrame(d.window);
    ImGui::NewFrame();
    for (GameObject* root : CanvasRoots(world)) d.DrawObject(*root, layout.root(), 1);
    d.DrawPedals(pedals);
    if (overlay) d.DrawOverlay(*overlay);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The caller's objects may not outlive this call, so no pointer to them is kept.
    d.pointer = nullptr;
    d.focused = nullptr;
    d.layout = nullptr;
}

// Turns each area's anchor, position and size into a rectangle in window units. It has to run
// again whenever the layout changes, because the result is stored in the areas and does not follow
// the window.
void PlacePedals(input::PedalLayout& pedals, const ui::UiLayout& layout) {
    for (input::PedalLayout::Area& a : pedals.areas) {
        const RectTransform::Rect r =
            ui::PlaceIn(layout.root(), ui::Anchoring::At(a.anchor, a.position, a.size));
        a.x = r.x, a.y = r.y, a.w = r.w, a.h = r.h;
    }
}

}  // namespace engine::render
