/*
 * Checks how a slider limits the values it stores and which button a click at a point reaches. The
 * hit tests change one scene step by step, so each expectation depends on the changes made before
 * it.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using engine::testing::TestWorld;

TEST(Slider, StoresValuesClampedToItsRange) {
    TestWorld t;
    auto* s = t.Create("s")->AddComponent<Slider>();
    s->SetRange(0, 200);
    struct Case {
        float in, out;
    };
    // Both ends belong to the range, and fractions are kept while whole numbers are not asked for.
    for (Case c : {Case{50.5f, 50.5f}, Case{-0.01f, 0}, Case{250, 200}, Case{0, 0}}) {
        s->setValue(c.in);
        EXPECT_EQ(s->value(), c.out) << c.in;
    }
    s->wholeNumbers = true;
    s->SetRange(0, 100);
    s->setValue(100.8f);
    EXPECT_EQ(s->value(), 100);
    // Rounds to the nearest whole number instead of cutting off the fraction. The 100.8 above
    // would round to 101, so the range still has to apply.
    s->setValue(56.9f);
    EXPECT_EQ(s->value(), 57);
}

TEST(HitTest, TopmostInteractableButtonUnderThePoint) {
    TestWorld t;
    GameObject* canvas = t.Create("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    auto makeButton = [&](const char* name, Vec2 pos) {
        GameObject* o = t.Create(name, canvas);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, {200, 100});
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    };
    Button* below = makeButton("below", {0, 0});
    Button* above = makeButton("above", {50, 0});
    const Vec2 centre{960, 540};
    EXPECT_EQ(HitTest(t.world(), centre), above);
    // The lower button spans x 860 to 1060 and the upper one 910 to 1110, so this point is on the
    // lower one's left edge, which counts as inside.
    EXPECT_EQ(HitTest(t.world(), {860, 540}), below);
    above->interactable = false;
    EXPECT_EQ(HitTest(t.world(), centre), nullptr);  // the one on top still takes the click
    above->gameObject().SetActive(false);
    EXPECT_EQ(HitTest(t.world(), centre), below);
    auto* group = canvas->AddComponent<CanvasGroup>();
    // A fully faded group takes no clicks, even though the button itself is still active and
    // interactable.
    group->alpha = 0;
    EXPECT_EQ(HitTest(t.world(), centre), nullptr);
}
