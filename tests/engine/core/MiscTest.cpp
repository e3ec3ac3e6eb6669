/*
 * Small independent tests of sliders, random numbers, animation curves, renderer materials, button
 * hit testing, web addresses, the debug log and Euler angles. Those that need game objects build a
 * TestWorld of their own. The debug log is reached through static functions and outlasts a test,
 * so the test that counts its lines clears it before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Material.h"
#include "engine/core/Random.h"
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
    for (Case c : {Case{50.5f, 50.5f}, Case{-0.01f, 0}, Case{250, 200}, Case{0, 0}}) {
        s->setValue(c.in);
        EXPECT_EQ(s->value(), c.out) << c.in;
    }
    s->wholeNumbers = true;
    s->SetRange(0, 100);
    // Rounding alone would give 101, so the maximum must hold for whole numbers too.
    s->setValue(100.8f);
    EXPECT_EQ(s->value(), 100);
    s->setValue(56.9f);
    EXPECT_EQ(s->value(), 57);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    RandomGenerator a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Range(100, 500);
        EXPECT_EQ(v, b.Range(100, 500));
        EXPECT_GE(v, 100);
        // The lower bound can be drawn, the upper cannot.
        EXPECT_LT(v, 500);
    }
    // With the upper bound excluded this range is empty; the lower bound comes back.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(AnimationCurve, EvaluatesKeysAndWraps) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
    // The line runs from (0, 0) to (2, 4), so its slope is 2. By default the end values hold
    // outside the keys, as the next two checks show.
    EXPECT_FLOAT_EQ(c.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 4);
    c.postWrapMode = WrapMode::Loop;
    // Time 3 is 1 past the end of a curve of length 2, so Loop reads time 1.
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    c.postWrapMode = WrapMode::PingPong;
    // Time runs backwards after the end: 3 reads 4 - 3 = 1, the same as Loop. 3.5 reads 0.5 and
    // gives 1, where Loop would give 3.
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(3.5f), 1);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}

TEST(Material, RendererCopyLeavesTheSharedMaterialAlone) {
    TestWorld t;
    auto shared = std::make_shared<Material>();
    auto* a = t.Create("a")->AddComponent<MeshRenderer>();
    auto* b = t.Create("b")->AddComponent<MeshRenderer>();
    a->sharedMaterial = b->sharedMaterial = shared;
    a->material().SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(a->material().GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(b->sharedMaterial->GetTextureOffset("_MainTex"), Vec2(0, 0));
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
    // The buttons are 200 wide: below spans x 860 to 1060, above 910 to 1110. The centre lies in
    // both, while 860 is on the left edge of below alone.
    const Vec2 centre{960, 540};
    EXPECT_EQ(HitTest(t.world(), centre), above);
    EXPECT_EQ(HitTest(t.world(), {860, 540}), below);
    above->interactable = false;
    EXPECT_EQ(HitTest(t.world(), centre), nullptr);  // the one on top still takes the click
    above->gameObject().SetActive(false);
    EXPECT_EQ(HitTest(t.world(), centre), below);
    auto* group = canvas->AddComponent<CanvasGroup>();
    // A fully transparent group takes its buttons out of hit testing although they stay active.
    group->alpha = 0;
    EXPECT_EQ(HitTest(t.world(), centre), nullptr);
}

TEST(Application, OpensOnlyWebAndMailAddresses) {
    TestWorld t;
    struct Case {
        const char* url;
        bool opened;
    };
    // Web and mail prefixes pass unless the address contains a space; shell characters are no
    // reason to refuse it.
    for (Case c : {Case{"https://example.com/privacy", true}, Case{"http://example.com", true},
                   Case{"mailto:team@example.com", true}, Case{"file:///etc/passwd", false},
                   Case{"https://x.com/a b", false}, Case{"javascript:alert(1)", false},
                   Case{"https://x.com/;$(reboot)", true}, Case{"$(reboot)", false}, Case{"", false}}) {
        EXPECT_EQ(Application::OpenURL(c.url), c.opened) << c.url;
    }
    EXPECT_TRUE(t.Logged("opened https://x.com/;$(reboot)"));  // handed on as one argument, no shell
}

TEST(Debug, KeepsTheLatestLinesOnly) {
    engine::Debug::Clear();
    for (size_t i = 0; i <= engine::Debug::kKeptLines; ++i) engine::Debug::Log("line " + std::to_string(i));
    const auto lines = engine::Debug::Lines();
    ASSERT_EQ(lines.size(), engine::Debug::kKeptLines);
    EXPECT_EQ(lines.front(), "line 1");
    EXPECT_EQ(lines.back(), "line " + std::to_string(engine::Debug::kKeptLines));
    engine::Debug::Clear();
}

TEST(Math, EulerRoundTrip) {
    // 200 must come back as 200, not as the equivalent -160.
    for (Vec3 e : {Vec3(0, 90, 0), Vec3(10, 200, 0), Vec3(30, 45, 15), Vec3(0, 0, 0)}) {
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    EXPECT_NEAR((QuatFromEuler({0, 90, 0}) * kForward).x, 1, 1e-6);  // yaw right
}
