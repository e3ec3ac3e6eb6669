// The interface placed in windows of every shape: one scale from the reference canvas, anchors
// reaching the window's safe area, panels that fit, the banner's place kept clear, and clicks
// landing where things are drawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using engine::testing::TestWorld;
using engine::ui::Rect;
using engine::ui::UiLayout;

namespace {

// The banner is left at its default, so layouts made here have none in the way. The insets are in
// window units, and the second and fourth come off the height.
UiLayout For(float w, float h, ui::Insets insets = {}) {
    UiLayout l;
    l.window = {w, h};
    l.safeArea = insets;
    return l;
}

// The canvas is stretched, so anchors of its children are fractions of the area the layout gives
// it.
GameObject* NewCanvas(TestWorld& t) {
    GameObject* canvas = t.Create("canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    return canvas;
}

// The anchor doubles as the point of the box that is placed: with {1, 0} the position moves the
// box's top right corner from the parent's top right corner.
GameObject* Box(TestWorld& t, GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = t.Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, position, size);
    return o;
}

// Compares with a hundredth of a unit to spare, since the scales are fractions such as 2/3 that
// floats cannot hold exactly.
void ExpectRect(const Rect& r, const Rect& want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.w, want.w, 0.01f) << what;
    EXPECT_NEAR(r.h, want.h, 0.01f) << what;
}

}  // namespace

// The scale is the smaller of width / 1920 and height / 1080, but at least 14 / 22. For 3440x1440
// the ratios are 1.79 and 1.33, so the height decides and the canvas is 3440 / (4/3) = 2580 wide.
// For 720x1280 the width would give 0.375, the floor of 0.636 takes over, and the canvas becomes
// about 1131 x 2011.
TEST(UiLayout, OneScaleFromTheReferenceCanvasNeverBelowWhatKeepsTextsAt14Pixels) {
    struct Case {
        float w, h;
        ui::Insets insets;
        float scale, canvasW, canvasH;
    };
    const float floor = 14.0f / 22;
    const Case cases[] = {
        {1920, 1080, {}, 1, 1920, 1080},
        {1280, 720, {}, 2.0f / 3, 1920, 1080},
        {2400, 1080, {}, 1, 2400, 1080},                    // wider: the canvas widens, nothing letterboxed
        {3440, 1440, {}, 4.0f / 3, 2580, 1080},             // ultra-wide
        {720, 1280, {}, floor, 720 / floor, 1280 / floor},  // a phone upright: the text floor holds
        {1920, 1200, {0, 60, 0, 60}, 1, 1920, 1080},        // the safe area, not the window
    };
    for (const Case& c : cases) {
        // With insets of 60 above and below, 1200 leaves 1080 of height, which is why that case
        // has scale 1.
        const UiLayout l = For(c.w, c.h, c.insets);
        const std::string what = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));
        EXPECT_FLOAT_EQ(l.scale(), c.scale) << what;
        EXPECT_NEAR(l.canvas().x, c.canvasW, 0.01f) << what;
        EXPECT_NEAR(l.canvas().y, c.canvasH, 0.01f) << what;
        // The slack covers rounding when the floor decides, where 22 * (14 / 22) may come out a
        // hair under 14.
        EXPECT_GE(UiLayout::kSmallestText * l.scale(), UiLayout::kMinTextPixels - 1e-4f) << what;
    }
}

TEST(UiLayout, CornersStayInCornersAndTheCentreInTheCentreOfTheSafeArea) {
    struct Size {
        float w, h;
        ui::Insets insets;
    };
    const Size sizes[] = {{1280, 720, {}},  {720, 1280, {}},  {1920, 1080, {}},
                          {2400, 1080, {}}, {3440, 1440, {}}, {1170, 2532, {0, 141, 0, 102}}};
    const Vec2 anchors[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    for (const Size& size : sizes) {
        TestWorld t;
        // Of gives the layout that belongs to this world for writing, and In reads it back. It is
        // set before the canvas is made, so the boxes are measured in the window under test.
        UiLayout::Of(t.world()) = For(size.w, size.h, size.insets);
        GameObject* canvas = NewCanvas(t);
        const UiLayout& l = UiLayout::In(t.world());
        const Rect safe = l.safeRect();
        const float s = l.scale();
        for (Vec2 a : anchors) {
            // 40 in from the anchor's edges, towards the middle
            const Vec2 in{a.x == 0 ? 40.0f : a.x == 1 ? -40.0f : 0, a.y == 0 ? 40.0f : a.y == 1 ? -40.0f : 0};
            GameObject* o = Box(t, canvas, "w", a, in, {200, 100});
            const Rect r = ui::ScreenRect(*o->GetComponent<RectTransform>());
            // Anchors count from the safe area, not the window, and offsets and sizes are canvas
            // units that need the scale. At 1280x720 with anchor {1, 0}, the scale is 2/3 and x is
            // 1280 - 26.67 - 133.33 = 1120. The box then ends at 1253.33, which is 40 canvas units
            // from the edge.
            const float wantX = safe.x + a.x * safe.w + in.x * s - a.x * 200 * s;
            const float wantY = safe.y + a.y * safe.h + in.y * s - a.y * 100 * s;
            ExpectRect(r, {wantX, wantY, 200 * s, 100 * s},
                       std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)) + " anchor " +
                           std::to_string(a.x) + "," + std::to_string(a.y));
            // the old name reads the same rectangle
            ExpectRect(o->GetComponent<RectTransform>()->WorldRect(), r, "WorldRect");
        }
    }
}

// Shrinking is asked for on the stretched layer but acts on what the layer holds: the layer keeps
// its size, while the box and its contents take one common extra factor. A box that already fits
// keeps the factor 1, so it is not enlarged in a wide window.
TEST(UiLayout, APanelThatMustFitShrinksWhatItHoldsUniformlyToTheCanvas) {
    struct Case {
        float w, h;
        float shrink;  // of what the panel holds
    };
    const float floor = 14.0f / 22;
    const Case cases[] = {
        {1920, 1080, 1},
        {2400, 1080, 1},
        {720, 1280, (720 / floor - 2 * UiLayout::kFitMargin) / 1400},  // 1400 wide in a canvas of 1131
    };
    for (const Case& c : cases) {
        TestWorld t;
        UiLayout::Of(t.world()).window = {c.w, c.h};
        GameObject* canvas = NewCanvas(t);
        GameObject* dim = t.Create("dim", canvas);
        dim->AddComponent<RectTransform>()->Stretch();
        // Set on the layer rather than on the box, whose own size stays at 1400x600 canvas units.
        dim->GetComponent<RectTransform>()->fitInCanvas = true;
        GameObject* box = Box(t, dim, "box", {0.5f, 0.5f}, {0, 0}, {1400, 600});
        GameObject* button = Box(t, box, "button", {1, 1}, {-20, -20}, {300, 100});
        const UiLayout& l = UiLayout::In(t.world());
        const float s = l.scale();
        const std::string what = std::to_string(int(c.w)) + "x" + std::to_string(int(c.h));

        // the dimmed layer still covers the whole window
        ExpectRect(ui::ScreenRect(*dim->GetComponent<RectTransform>()), l.safeRect(), what + " layer");
        const ui::Placement b = ui::ScreenPlacement(*box->GetComponent<RectTransform>());
        // The placement's scale is the product of the layout's scale and the panel's shrink, so
        // one number covers both for anything drawn inside the box.
        EXPECT_NEAR(b.scale, s * c.shrink, 1e-4f) << what;
        // No insets are set, so the centre of the safe area is the centre of the window, and the
        // shrunk box must stay centred on it.
        ExpectRect(b.rect,
                   {(c.w - 1400 * s * c.shrink) / 2, (c.h - 600 * s * c.shrink) / 2, 1400 * s * c.shrink,
                    600 * s * c.shrink},
                   what + " box");
        // what the box holds shrinks with it, in its corner
        const Rect r = ui::ScreenRect(*button->GetComponent<RectTransform>());
        const float k = s * c.shrink;
        // The button hangs 20 units in from the bottom right corner, so its left edge is 20 + 300
        // = 320 units from the box's right and its top 20 + 100 = 120 from the bottom. The inset
        // shrinks by the same factor as the size.
        ExpectRect(r, {b.rect.x + b.rect.w - 320 * k, b.rect.y + b.rect.h - 120 * k, 300 * k, 100 * k},
                   what + " button");
    }
}

// A widget moves only when it is kept to the banner's edge and also overlaps the banner, and then
// by the banner's whole height. The top centre case spans x 960 to 1360 and so reaches past the
// banner's left edge at 1200. The top left one ends at 440 and stays. The bottom one spans y 940
// to 1040, under a banner that starts at 967.5, and moves up.
TEST(UiLayout, WhileABannerIsUpWhatKeepsToItsEdgeUnderItMovesClearOfIt) {
    struct Case {
        const char* what;
        Rect banner;  // window units, a 1920x1080 window
        Vec2 anchor, position;
        float dy;  // how far the widget moves
    };
    const Rect topRight{1200, 0, 720, 112.5f}, bottom{600, 967.5f, 720, 112.5f};
    const Case cases[] = {
        {"top right, under it", topRight, {1, 0}, {-40, 40}, 112.5f},
        {"top centre, reaching under it", topRight, {0.5f, 0}, {200, 60}, 112.5f},
        {"top left, beside it", topRight, {0, 0}, {40, 40}, 0},
        {"right edge, not kept to the top", topRight, {1, 0.5f}, {-40, 0}, 0},
        {"bottom centre under a bottom banner", bottom, {0.5f, 1}, {0, -40}, -112.5f},
        {"top centre with a bottom banner", bottom, {0.5f, 0}, {0, 40}, 0},
    };
    for (const Case& c : cases) {
        TestWorld t;
        GameObject* canvas = NewCanvas(t);
        GameObject* o = Box(t, canvas, "w", c.anchor, c.position, {400, 100});
        // Being kept to the top of its parent must not earn it a second shift on top of the one it
        // inherits from the parent.
        GameObject* inner = Box(t, o, "inner", {0, 0}, {10, 10}, {50, 50});  // kept to the top of its parent
        auto* rt = o->GetComponent<RectTransform>();
        const Rect before = ui::ScreenRect(*rt),
                   innerBefore = ui::ScreenRect(*inner->GetComponent<RectTransform>());
        // Set only after the first measurement, so both rectangles come from the same widgets. No
        // frame is run in between: the rectangles follow the layout at once.
        UiLayout::Of(t.world()).banner = c.banner;
        const Rect after = ui::ScreenRect(*rt);
        EXPECT_FLOAT_EQ(after.y - before.y, c.dy) << c.what;
        EXPECT_FLOAT_EQ(after.x, before.x) << c.what;
        // what it holds moves with it, and no further
        EXPECT_FLOAT_EQ(ui::ScreenRect(*inner->GetComponent<RectTransform>()).y - innerBefore.y, c.dy)
            << c.what;
    }
}

// Centred at full size the box would span x 40 to 1880 and y 40 to 1040, which runs under the
// banner. The room left is from 112.5 plus the margin down to 1080 less the margin. The height is
// the tighter limit, so the shrunk box fills that room from top to bottom.
TEST(UiLayout, APanelThatMustFitMovesBelowTheBannerItWouldRunUnder) {
    TestWorld t;
    GameObject* canvas = NewCanvas(t);
    GameObject* dim = t.Create("dim", canvas);
    dim->AddComponent<RectTransform>()->Stretch();
    dim->GetComponent<RectTransform>()->fitInCanvas = true;
    GameObject* box = Box(t, dim, "box", {0.5f, 0.5f}, {0, 0}, {1840, 1000});
    UiLayout::Of(t.world()).banner = Rect{1200, 0, 720, 112.5f};
    const Rect r = ui::ScreenRect(*box->GetComponent<RectTransform>());
    const float top = 112.5f + UiLayout::kFitMargin, bottom = 1080 - UiLayout::kFitMargin;
    EXPECT_NEAR(r.y, top, 0.01f);
    EXPECT_NEAR(r.y + r.h, bottom, 0.01f);
    EXPECT_NEAR(r.w / r.h, 1840.0f / 1000, 1e-4f);  // shrunk, not squeezed
    // The panel moves only up or down, so it stays centred across the window although the banner
    // covers only the right part.
    EXPECT_NEAR(r.x + r.w / 2, 960, 0.01f);
}

TEST(UiLayout, ClicksLandWhereTheWidgetIsDrawnInTheWindow) {
    TestWorld t;
    UiLayout::Of(t.world()).window = {720, 1280};
    GameObject* canvas = NewCanvas(t);
    GameObject* o = Box(t, canvas, "pause", {1, 0}, {-40, 40}, {200, 100});
    o->AddComponent<Image>();
    auto* pause = o->AddComponent<Button>();
    const Rect r = ui::ScreenRect(*o->GetComponent<RectTransform>());
    EXPECT_NEAR(r.x + r.w, 720 - 40 * 14.0f / 22, 0.01f);  // at the window's right edge
    // Hit testing takes window units, the same as ScreenRect returns, so the centre needs no
    // conversion.
    EXPECT_EQ(HitTest(t.world(), r.center()), pause);
    // Letterboxing would give a scale of 720 / 1920 = 0.375 and a canvas starting at y 437.5. The
    // button's centre at (1780, 90) in that canvas would then be at about (667, 471). Now the
    // button is near the top of the window and nothing clickable is there.
    EXPECT_EQ(HitTest(t.world(), {667, 471}), nullptr);  // where the letterboxed canvas drew it
}

TEST(UiLayout, TheLayoutAsJsonListsTheVisibleWidgetsInDrawingOrder) {
    TestWorld t;
    UiLayout::Of(t.world()).window = {1280, 720};
    GameObject* canvas = NewCanvas(t);
    GameObject* panel = Box(t, canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {600, 300});
    panel->AddComponent<Image>();
    GameObject* button = Box(t, panel, "OkButton", {0.5f, 1}, {0, -30}, {300, 90});
    button->AddComponent<Image>();
    // An uninteractable button is still drawn, so it must stay in the list with its flag false.
    button->AddComponent<Button>()->interactable = false;
    GameObject* label = t.Create("OkButton Label", button);
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = "OK";
    // Fully transparent, so it counts as not visible and is left out.
    Box(t, canvas, "Hidden", {0, 0}, {0, 0}, {10, 10})->AddComponent<Image>()->color.a = 0;
    Box(t, canvas, "Icon", {0, 0}, {30, 30}, {60, 60})->AddComponent<Image>()->sprite = "star";
    Box(t, canvas, "Bar", {0, 1}, {30, -30}, {300, 30})->AddComponent<Slider>();
    Box(t, canvas, "Group", {0.5f, 0.5f}, {0, 0}, {10, 10});  // draws nothing

    const auto doc = nlohmann::json::parse(ui::LayoutJson(t.world()));
    EXPECT_EQ(doc["window"], nlohmann::json::array({1280, 720}));
    // The key is present as null while no banner is up, and becomes an array once one is set.
    EXPECT_TRUE(doc["banner"].is_null());
    struct Want {
        const char* name;
        const char* kind;
        const char* text;
        bool interactable;
    };
    // Parents come before their children and siblings follow the order they were created in, as
    // they are drawn. The button takes its text "OK" from the label below it, and the label is
    // listed as well.
    const Want want[] = {{"Panel", "panel", "", false},
                         {"OkButton", "button", "OK", false},
                         {"OkButton Label", "text", "OK", false},
                         {"Icon", "image", "", false},
                         {"Bar", "slider", "", true}};
    // Must stop the test on a mismatch, because the loop below indexes the list by the expected
    // count.
    ASSERT_EQ(doc["widgets"].size(), std::size(want)) << doc.dump(1);
    for (size_t i = 0; i < std::size(want); ++i) {
        const auto& w = doc["widgets"][i];
        EXPECT_EQ(w["name"], want[i].name);
        EXPECT_EQ(w["kind"], want[i].kind) << want[i].name;
        EXPECT_EQ(w["text"], want[i].text) << want[i].name;
        EXPECT_EQ(w["interactable"], want[i].interactable) << want[i].name;
    }
    // window units from the top left: the panel's 600x300 at two thirds, centred
    EXPECT_EQ(doc["widgets"][0]["rect"], nlohmann::json::array({440, 260, 400, 200}));

    UiLayout::Of(t.world()).banner = Rect{800, 0, 480, 75};
    EXPECT_EQ(nlohmann::json::parse(ui::LayoutJson(t.world()))["banner"],
              nlohmann::json::array({800, 0, 480, 75}));
}
