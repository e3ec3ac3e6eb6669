/*
 * Checks tweens that drive one transform property from a start value to an end value in game time.
 * A tween is set up through its fields and then started by Restart, by its id, or by autoPlay once
 * its object is active. Several tweens can sit on one object, and the tests cover which of them a
 * restart reaches and which it stops.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/TweenAnimation.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// frames of a quarter second would be capped; four of these make one
constexpr double kStep = 0.0625;

// Leaves the tween idle, since autoPlay is not set. Linear easing makes the value at half the
// duration the plain midpoint, which the tests rely on.
TweenAnimation* Add(GameObject* o, const char* id, TweenType type, Vec3 end, float duration = 1) {
    auto* tween = o->AddComponent<TweenAnimation>();
    tween->id = id;
    tween->animationType = type;
    tween->endValue = end;
    tween->duration = duration;
    tween->ease = Ease::Linear;
    return tween;
}

}  // namespace

// Only the tweens of that id on that one object: not its children, not another object.
TEST(TweenAnimation, RestartByIdRestartsThatIdOnItsOwnObjectOnly) {
    TestWorld t(kStep);
    GameObject* barrier = t.Create("Barrier");
    GameObject* child = t.Create("Light", barrier);
    GameObject* other = t.Create("OtherBarrier");
    TweenAnimation* up = Add(barrier, "TollUp", TweenType::LocalRotate, {0, 0, 80});
    TweenAnimation* upScale = Add(barrier, "TollUp", TweenType::Scale, {2, 2, 2});
    TweenAnimation* down = Add(barrier, "TollDown", TweenType::LocalRotate, {0, 0, 0});
    TweenAnimation* childUp = Add(child, "TollUp", TweenType::LocalMove, {0, 5, 0});
    TweenAnimation* otherUp = Add(other, "TollUp", TweenType::LocalRotate, {0, 0, 80});

    ASSERT_TRUE(down->CallMethod("RestartById", std::string("TollUp")));  // any tween of the object will do
    EXPECT_TRUE(up->isPlaying());
    EXPECT_TRUE(upScale->isPlaying());
    EXPECT_FALSE(down->isPlaying());
    EXPECT_FALSE(childUp->isPlaying());
    EXPECT_FALSE(otherUp->isPlaying());
    EXPECT_EQ(RestartTweensById(*barrier, "NoSuchId"), 0);
    // Restarts both tweens a second time and returns how many it found. No frame has run in
    // between, so the timing below starts from 0.
    EXPECT_EQ(RestartTweensById(*barrier, "TollUp"), 2);

    // Eight frames are 0.5 s of the 1 s duration: half of 80 degrees is 40, and halfway from scale
    // 1 to 2 is 1.5.
    t.Frame(8);
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, 40, 1e-3);
    EXPECT_NEAR(barrier->transform().localScale.x, 1.5f, 1e-5);
    t.Frame(8);
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, 80, 1e-3);
    EXPECT_FALSE(up->isPlaying());
    EXPECT_EQ(other->transform().localEulerAngles().z, 0);
}

// The latest restart wins over a tween still driving the same property, from where it got to.
TEST(TweenAnimation, ARestartTakesThePropertyOverFromAnotherRunningTween) {
    TestWorld t(kStep);
    GameObject* barrier = t.Create("Barrier");
    TweenAnimation* up = Add(barrier, "TollUp", TweenType::LocalRotate, {0, 0, 80});
    TweenAnimation* down = Add(barrier, "TollDown", TweenType::LocalRotate, {0, 0, 0});
    TweenAnimation* grow = Add(barrier, "Grow", TweenType::Scale, {3, 3, 3}, 2);
    up->Restart();
    grow->Restart();
    t.Frame(8);
    // up has reached 40 degrees by now, so down runs from 40 to 0: 20 after 8 frames, 0 after 16.
    // grow is left alone and ends at 1.5 s of its 2 s, giving 1 + 2 * 0.75 = 2.5.
    down->RestartById("TollDown");
    EXPECT_FALSE(up->isPlaying());
    EXPECT_TRUE(grow->isPlaying());  // another property carries on
    t.Frame(8);
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, 20, 1e-3);
    t.Frame(8);
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, 0, 1e-3);
    EXPECT_NEAR(barrier->transform().localScale.x, 2.5f, 1e-5);
}

TEST(TweenAnimation, WaitsItsDelayInGameTimeAndFinishesOnceOnTheEndValue) {
    TestWorld t(kStep);
    GameObject* o = t.Create("Sign");
    TweenAnimation* move = Add(o, "Move", TweenType::LocalMove, {0, 4, 0});
    move->delay = 0.5f;
    move->startValue = Vec3{0, 2, 0};
    int done = 0;
    move->onComplete.Add([&] { ++done; });
    move->Restart();
    EXPECT_EQ(o->transform().localPosition.y, 2);  // a set start value applies at once
    // These 8 frames use up the 0.5 s delay exactly. The pause that follows adds nothing, so the
    // next 8 bring the move halfway from 2 to 4.
    t.Frame(8);
    EXPECT_EQ(o->transform().localPosition.y, 2);
    Time::setTimeScale(0);
    t.Frame(40);
    EXPECT_EQ(o->transform().localPosition.y, 2);
    Time::setTimeScale(1);
    t.Frame(8);
    EXPECT_NEAR(o->transform().localPosition.y, 3, 1e-5);
    t.Frame(8);
    EXPECT_EQ(o->transform().localPosition.y, 4);
    // Runs on past the end, so that a second completion would be counted.
    t.Frame(16);
    EXPECT_EQ(done, 1);
    move->Restart();  // from the set start value again
    EXPECT_EQ(o->transform().localPosition.y, 2);
}

TEST(TweenAnimation, AutoPlayRunsOnceWhenItFirstStarts) {
    TestWorld t(kStep);
    GameObject* o = t.Create("Spinner");
    o->SetActive(false);
    TweenAnimation* spin = Add(o, "Spin", TweenType::LocalRotate, {0, 90, 0});
    spin->autoPlay = true;
    t.Frame(4);
    EXPECT_FALSE(spin->isPlaying());
    o->SetActive(true);
    t.Frame(16);
    EXPECT_NEAR(o->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(spin->isPlaying());
    // Hiding and showing must not play it again. Four frames are far less than the 1 s duration,
    // so a new run would still be playing at the check.
    o->SetActive(false);
    o->SetActive(true);
    t.Frame(4);
    EXPECT_FALSE(spin->isPlaying());
}
