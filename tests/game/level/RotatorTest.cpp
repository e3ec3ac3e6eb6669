#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "game/level/Rotator.h"

using engine::Vec3;

TEST(Rotator, SpeedZeroStraightensTheTiltAtOnce) {
    engine::testing::TestWorld t;
    engine::GameObject* o = t.Create("Sign");
    o->transform().setEulerAngles({30, 45, 10});
    auto* spin = o->AddComponent<game::Rotator>();
    spin->curve = engine::AnimationCurve::Constant(0, 1, 1);
    t.Frame(3);
    const Vec3 e = o->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST(Rotator, TurnsPerFrameAndKeepsTheCurveValueItHadWhenTimeStopped) {
    engine::testing::TestWorld t(0.0625);
    engine::GameObject* o = t.Create("Sign");
    auto* spin = o->AddComponent<game::Rotator>();
    spin->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    spin->speed = 10;
    t.Frame(8);
    EXPECT_FLOAT_EQ(spin->time, 0.5f);
    engine::Time::setTimeScale(0);
    const float yaw = o->transform().eulerAngles().y;
    t.Frame(3);
    EXPECT_FLOAT_EQ(spin->time, 0.5f);
    EXPECT_NEAR(o->transform().eulerAngles().y, yaw + 3 * 0.5f * 10, 1e-3);  // a = curve(0.5) every frame
}
