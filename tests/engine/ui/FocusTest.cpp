/*
 * Checks keyboard-style movement between buttons, and a search for images with unknown sprite
 * names. A small world is filled with a fixed grid, the set of reachable buttons is computed from
 * it, and single steps are then taken within that set. Names are used to pick buttons and to
 * compare results, so they must stay unique within the grid.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// A 3 x 2 grid of buttons, "b00" top left to "b21" bottom right, with a wide one, "wide", below.
struct Grid {
    TestWorld t;
    GameObject* canvas = nullptr;
    Grid() {
        canvas = t.Create("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->Stretch();
        // Offsets run from the canvas centre with y growing downwards: x is -300, 0 or 300, y is
        // -200 or 0. The wide button at y 300 thus forms a third row.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                Add("b" + std::to_string(x) + std::to_string(y), {300.0f * (x - 1), 200.0f * (y - 1)},
                    {200, 100});
        Add("wide", {0, 300}, {800, 100});
    }
    Button* Add(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = t.Create(name, parent ? parent : canvas);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, at, size);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    // Looks only among the reachable buttons, so one that is covered or not interactable gives
    // null. Callers dereference the result directly and must ask for reachable names.
    Button* Named(const std::string& name) {
        for (Button* b : ReachableButtons(t.world()))
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
};

}  // namespace

TEST(Focus, StepsToTheNearestButtonThatWay) {
    Grid g;
    struct Case {
        const char* from;
        FocusStep step;
        const char* to;  // "" : none that way
    };
    const Case cases[] = {
        {"b00", FocusStep::Right, "b10"}, {"b10", FocusStep::Right, "b20"}, {"b20", FocusStep::Right, ""},
        {"b10", FocusStep::Left, "b00"},  {"b00", FocusStep::Down, "b01"},  {"b01", FocusStep::Up, "b00"},
        {"b00", FocusStep::Up, ""},       {"b11", FocusStep::Down, "wide"}, {"b21", FocusStep::Down, "wide"},
        {"wide", FocusStep::Up, "b11"},   {"b01", FocusStep::Right, "b11"},
    };
    const std::vector<Button*> all = ReachableButtons(g.t.world());
    for (const Case& c : cases) {
        Button* next = NextFocus(all, *g.Named(c.from), c.step);
        // A null result becomes an empty string, so the cases with "" check that there is no
        // button that way.
        EXPECT_EQ(next ? next->gameObject().name() : std::string(), c.to) << c.from << " " << int(c.step);
    }
}

TEST(Focus, OnlyTheButtonsOfTheTopmostPanelAreReachable) {
    Grid g;
    // Six in the grid plus the wide one.
    EXPECT_EQ(ReachableButtons(g.t.world()).size(), 7u);
    GameObject* dialog = g.t.Create("dialog", g.canvas);
    dialog->AddComponent<RectTransform>()->Stretch();
    // The stretched image lies over the whole grid, which takes the seven buttons beneath it out
    // of reach.
    dialog->AddComponent<Image>();
    g.Add("yes", {-150, 0}, {200, 100}, dialog);
    // Lies on the top panel but cannot be pressed, so it is not reachable either and only "yes"
    // remains.
    g.Add("no", {150, 0}, {200, 100}, dialog)->interactable = false;
    const std::vector<Button*> reachable = ReachableButtons(g.t.world());
    ASSERT_EQ(reachable.size(), 1u);
    EXPECT_EQ(reachable[0]->gameObject().name(), "yes");
    dialog->SetActive(false);
    EXPECT_EQ(ReachableButtons(g.t.world()).size(), 7u);
}

TEST(Sprites, AnImageNamingNoKnownSpriteIsFound) {
    Grid g;
    g.Named("b00")->gameObject().GetComponent<Image>()->sprite = "star";
    g.Named("b10")->gameObject().GetComponent<Image>()->sprite = "RewardGold";
    // The entry gives the sprite's name and then the object's. "star" is a known sprite, so b00 is
    // not listed.
    EXPECT_EQ(UnknownSprites(g.t.world()), std::vector<std::string>{"RewardGold on b10"});
}
