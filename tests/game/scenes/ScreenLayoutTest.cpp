// Every scene laid out for windows of every shape, from a tall phone to an ultra-wide monitor: what
// keeps to a corner is in that corner, nothing visible leaves the window, no button lies under the
// banner or under another button, and no text is drawn smaller than 14 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adnet/Policy.h"
#include "adnet/WorldLink.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Scenario.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Layout.h"
#include "game/menus/Settings.h"
#include "game/scenes/ScenarioCommands.h"
#include "game/scenes/Scenes.h"

namespace {

using engine::ui::LaidOutWidget;
using engine::ui::Rect;
using engine::ui::UiLayout;

struct WindowSize {
    int w, h;
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter as 1280x720 instead of
// as raw bytes.
void PrintTo(const WindowSize& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

// The game brought to each screen in turn, as a player would (each stop follows the one before).
struct Stop {
    // Used only in failure messages, to tell which stop went wrong.
    const char* screen;
    const char* steps;
};
// All stops run in one world, so their order matters: many begin by closing what the stop before
// opened, as "main menu again" answers the reset question left by "settings asking to reset". A
// stop added or removed in between means changing the first clicks of the one that follows. Most
// end with an expect-active or wait-scene line, which proves the screen is up before it is
// measured.
const Stop kStops[] = {
    {"boot with the consent dialog", "frames 2\nexpect-active \"ConsentDialog\" true"},
    {"splash", "click \"ACCEPT\"\nwait-scene \"Splash\" 5\nframes 20"},
    {"main menu", "wait-scene \"Main Menu\" 10\nframes 60"},
    {"settings panel", "click \"SettingsButton\"\nframes 2\nexpect-active \"SettingsPanel\" true"},
    {"controls page", "click \"ControlsButton\"\nframes 2\nexpect-active \"ControlsPage\" true"},
    {"controls page asking to swap",
     "click \"Key Horn\"\nkey R\nframes 2\nexpect-active \"SwapDialogue\" true"},
    {"settings asking to reset",
     "click \"SwapNoButton\"\nclick \"ControlsBackButton\"\nclick \"ResetButton\"\nframes 2\n"
     "expect-active \"ResetDialogue\" true"},
    {"main menu again", "click \"ResetNoButton\"\nclick \"SettingsBackButton\"\nframes 2"},
    {"daily calendar", "click \"Daily Rewards\"\nframes 10\nexpect-active \"DailyRewardPanel\" true"},
    {"garage",
     "click \"DailyRewardsCloseButton\"\nclick \"Play\"\nwait-scene \"Truck Selection\" 10\nframes 30"},
    {"level selection", "click \"Next\"\nwait-scene \"Levels selection\" 10\nframes 10"},
    {"gameplay while driving",
     "click \"1\"\nwait-scene \"Game Play\" 10\nwait-real 7\nclick \"OK\"\nwait 6.5\ninput throttle 1\nwait "
     "2"},
    {"pause panel", "click \"Pause\"\nwait-real 1\nframes 2\nexpect-active \"PausePanel\" true"},
    {"settings over the pause panel",
     "click \"PauseSettingsButton\"\nframes 2\nexpect-active \"SettingsPanel\" true"},
    {"leave question",
     "click \"SettingsBackButton\"\nclose-window\nframes 2\nexpect-active \"LeaveDialogue\" true"},
    {"pause panel again", "click \"LeaveNoButton\"\nframes 2\nexpect-active \"PausePanel\" true"},
    {"completion panel",
     "click \"Resume\"\nframes 2\ncall GameManager.LevelCompleted\nwait 12\nexpect-active "
     "\"LevelCompletePanel\" true"},
    {"failure panel",
     "click \"Restart\"\nwait-real 7\nclick \"OK\"\nwait 6.5\ncall GameManager.TimeOver\nwait 10\n"
     "expect-active \"LevelFailedPanel\" true"},
};

constexpr float kSlack = 0.5f;  // window units of rounding

// Rectangles must overlap by more than kSlack on both axes, so neighbours that share an edge do
// not count. With `a` spanning 0 to 100, a `b` that starts at 99.8 is clear of it, because 99.8 is
// not below 99.5, while one that starts at 99 intersects.
bool Intersect(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack &&
           b.y < a.y + a.h - kSlack;
}

bool Same(const Rect& a, const Rect& b) {
    return std::fabs(a.x - b.x) < kSlack && std::fabs(a.y - b.y) < kSlack && std::fabs(a.w - b.w) < kSlack &&
           std::fabs(a.h - b.h) < kSlack;
}

// Positions and sizes are cut to whole units, so 12.7 reads as 12; this text is for messages and
// is never compared.
std::string Describe(const LaidOutWidget& w) {
    return w.object->name() + " (" + w.kind + ") at " + std::to_string(int(w.rect.x)) + "," +
           std::to_string(int(w.rect.y)) + " " + std::to_string(int(w.rect.w)) + "x" +
           std::to_string(int(w.rect.h));
}

// The frame a widget's parent lays it out in.
std::optional<engine::ui::Placement> ParentFrame(const UiLayout& layout, const engine::GameObject& o) {
    // Climbs past parents without a RectTransform to the nearest one that has it. The result is
    // the frame that parent gives its children, which need not be its own rectangle. A widget with
    // no such parent gets nullopt, and the corner check then skips it.
    for (const engine::GameObject* p = o.parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<engine::RectTransform>())
            return engine::ui::ChildFrame(layout, *rt, engine::ui::ScreenPlacement(*rt));
    return std::nullopt;
}

// Measures the layout as it stands and runs no frame, so a caller can change the text scale and
// check again at once. Three passes follow: each widget alone, pairs of siblings that share an
// anchor, and pairs of buttons that can be pressed.
void CheckScreen(engine::World& world, const std::string& where) {
    const UiLayout& layout = UiLayout::In(world);
    const float s = layout.scale();
    const Rect safe = layout.safeRect();
    const std::vector<LaidOutWidget> widgets = engine::ui::LayOut(world);
    // With no widgets every loop below would pass without checking anything. A failed ASSERT
    // leaves only this function, not the test that called it.
    ASSERT_FALSE(widgets.empty()) << where;
    // Points into `widgets`, which is const and so never moves its elements.
    std::vector<const LaidOutWidget*> reachable;  // buttons a tap at their centre presses
    for (const LaidOutWidget& w : widgets) {
        const Rect& r = w.rect;
        EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= layout.window.x + kSlack &&
                    r.y + r.h <= layout.window.y + kSlack)
            << where << ": " << Describe(w) << " leaves the window";
        if (w.kind == "text") {
            EXPECT_GE(w.textPixels, UiLayout::kMinTextPixels - 1e-3f)
                << where << ": " << Describe(w) << " is drawn at " << w.textPixels << " px";
            // the player's text size grows a text within its box, never past it
            const float designed = float(w.object->GetComponent<engine::Text>()->fontSize) * w.scale;
            // The limit is the larger of the designed size and the box height. A text designed at
            // 20 px in a box 30 high may grow to 30, while one designed at 40 px in the same box
            // may stay at 40 but not grow.
            EXPECT_LE(w.textPixels, std::max(designed, r.h) + kSlack)
                << where << ": " << Describe(w) << " outgrows its box at " << w.textPixels << " px";
            // The lower limit: however tight the box, a text is not drawn below its designed size.
            EXPECT_GE(w.textPixels, designed - kSlack) << where << ": " << Describe(w) << " shrank";
        }
        // Buttons that cannot be pressed are held neither to the banner rule nor to the overlap
        // rule.
        if (w.kind == "button" && w.interactable) {
            if (layout.banner) {
                EXPECT_FALSE(Intersect(r, *layout.banner))
                    << where << ": " << Describe(w) << " is under the banner";
            }
            auto* b = w.object->GetComponent<engine::Button>();
            // A button covered by a dialog or panel is not what the hit test finds at its centre,
            // so it stays out of the list, and buttons behind an open panel do not count as
            // overlapping the ones on it.
            if (engine::HitTest(world, r.center()) == b) reachable.push_back(&w);
        }
        // Among texts, only those with "Title" in their object's name must keep clear of the
        // banner.
        if (w.kind == "text" && w.object->name().find("Title") != std::string::npos && layout.banner) {
            EXPECT_FALSE(Intersect(r, *layout.banner))
                << where << ": " << Describe(w) << " is under the banner";
        }

        // a widget anchored to a corner of the whole screen is its margin in from that corner,
        // and the banner's depth more when it moved clear of the banner
        const auto* rt = w.object->GetComponent<engine::RectTransform>();
        const engine::Vec2 a = rt->anchorMin;
        // A corner widget has a single anchor point at 0 or 1 on both axes and its pivot in that
        // same corner, for example anchors and pivot all at (1, 0). Stretched or centred widgets
        // fail this test and are skipped.
        const bool corner = a.x == rt->anchorMax.x && a.y == rt->anchorMax.y && (a.x == 0 || a.x == 1) &&
                            (a.y == 0 || a.y == 1) && rt->pivot.x == a.x && rt->pivot.y == a.y;
        const auto frame = ParentFrame(layout, *w.object);
        // Corner widgets inside a panel are skipped as well, since their margin counts from the
        // panel and not from the safe area.
        if (!corner || !frame || !Same(frame->rect, safe)) continue;
        // The gap is measured from whichever side the anchor is on. With a safe area from 0 to
        // 1280 and a right-anchored widget that ends at 1250, it is 30.
        const float fromSide = a.x == 0 ? r.x - safe.x : safe.x + safe.w - (r.x + r.w);
        const float fromEdge = a.y == 0 ? r.y - safe.y : safe.y + safe.h - (r.y + r.h);
        // The anchored position is negative when it leads inward from the far side, so its size
        // alone is used, scaled from layout units to window units: -20 at scale 1.5 gives the same
        // 30.
        const float side = std::fabs(rt->anchoredPosition.x) * s,
                    edge = std::fabs(rt->anchoredPosition.y) * s;
        EXPECT_NEAR(fromSide, side, kSlack) << where << ": " << Describe(w) << " is not in its corner";
        // Only two places are accepted: the plain margin, or the margin plus the whole banner
        // height. With a margin of 20 and a banner 50 high those are 20 and 70, and 45 fails.
        // Without a banner only the plain margin is left.
        const bool moved = layout.banner && std::fabs(fromEdge - edge - layout.banner->h) < kSlack;
        if (!moved) {
            EXPECT_NEAR(fromEdge, edge, kSlack) << where << ": " << Describe(w) << " is not in its corner";
        }
    }
    // what a builder stacked at one anchor stays stacked as it was: a label keeps to its gauge
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const auto* a = widgets[i].object->GetComponent<engine::RectTransform>();
            const auto* b = widgets[j].object->GetComponent<engine::RectTransform>();
            // Only siblings with the same single anchor point and the same pivot are compared,
            // because only then is the difference of their anchored positions the distance
            // expected on screen.
            if (widgets[i].object->parent() != widgets[j].object->parent() || a->anchorMin != b->anchorMin ||
                a->anchorMax != b->anchorMax || a->anchorMin != a->anchorMax || a->pivot != b->pivot)
                continue;
            // Anchored at 20 and 60 with scale 1.5, two widgets must stay 60 apart. If only one of
            // them moved clear of the banner, the distance would change and the check fail.
            const float apart = (b->anchoredPosition.y - a->anchoredPosition.y) * widgets[i].scale;
            // Measured at the pivot and not at an edge, so widgets of different heights compare
            // fairly: a rectangle at y 100, 40 high, with its pivot at 0.5 gives 120.
            auto pivotY = [](const LaidOutWidget& w, const engine::RectTransform* rt) {
                return w.rect.y + w.rect.h * rt->pivot.y;
            };
            EXPECT_NEAR(pivotY(widgets[j], b) - pivotY(widgets[i], a), apart, kSlack)
                << where << ": " << Describe(widgets[i]) << " and " << Describe(widgets[j]) << " came apart";
        }
    // Each pair is compared once, as `j` starts after `i`.
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j)
            EXPECT_FALSE(Intersect(reachable[i]->rect, reachable[j]->rect))
                << where << ": " << Describe(*reachable[i]) << " overlaps " << Describe(*reachable[j]);
}

class ScreenLayout : public testing::TestWithParam<WindowSize> {};

TEST_P(ScreenLayout, EveryScreenFitsTheWindowWithItsCornersBannerAndTexts) {
    const WindowSize size = GetParam();
    // Each frame is a fiftieth of a second, so "frames 50" in a stop is one second.
    engine::testing::TestWorld t(1.0 / 50);
    // The window size is set before the game is set up and the first scene loads, so no scene is
    // ever laid out for another size.
    UiLayout::Of(t.world()).window = {float(size.w), float(size.h)};
    // banners fill at once; full-screen ads close by themselves
    adnet::Install(t.world(), adnet::DeliveryPolicy::Parse("fill=1,latency=0.1,close=0.2", 1).value(), true);
    game::SetUpWorld(t.world(), true);
    engine::testing::ScenarioCommands commands;
    game::RegisterScenarioCommands(commands);
    t->LoadSceneNow(0);
    bool bannerSeen = false;
    for (const Stop& stop : kStops) {
        const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + stop.screen;
        auto parsed = engine::testing::ParseScenario(stop.steps, commands);
        // Stops the whole test, because later stops start from the screen this one should have
        // reached.
        ASSERT_TRUE(parsed) << parsed.error();
        engine::testing::ScenarioRunner runner(std::move(parsed).value(), commands);
        auto status = runner.Step(t.world());
        // At most 5000 frames, or 100 seconds of game time, for one stop. A stop that never ends
        // leaves the loop still at RunFrame, and the check for Passed below then fails.
        for (int frames = 0; status == engine::testing::ScenarioRunner::Status::RunFrame && frames < 5000;
             ++frames) {
            t.Frame();
            status = runner.Step(t.world());
        }
        ASSERT_EQ(status, engine::testing::ScenarioRunner::Status::Passed)
            << where << ": " << runner.failure();
        bannerSeen = bannerSeen || UiLayout::In(t.world()).banner.has_value();
        // at every text size the player may choose, the layout stays as it is
        for (const int percent : game::settings::kTextSizes) {
            UiLayout::Of(t.world()).textScale = float(percent) / 100;
            CheckScreen(t.world(), where + ", text " + std::to_string(percent) + " %");
        }
        // Put back so that the next stop's clicks happen at the normal text size.
        UiLayout::Of(t.world()).textScale = 1;
    }
    // The banner checks are skipped while there is no banner, so without this the test could pass
    // having never tried them.
    EXPECT_TRUE(bannerSeen) << "the banner never came up: its place was not checked";
}

// The sizes cover wide, tall and ultra-wide shapes. The last argument names each case after its
// size, such as 1280x720, which is valid because GoogleTest allows only letters, digits and
// underscores in these names.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}, WindowSize{1920, 1080},
                                         WindowSize{2400, 1080}, WindowSize{3440, 1440}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
