/*
 * Runs a splash scene in a test world and follows its loading bar, percentage text and time scale
 * until the menu scene is active. The scene builder hands the bar and text back through captured
 * pointers, which stay null until the scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/menus/SplashController.h"

using engine::Time;

namespace {

engine::Slider* Bar(engine::World& w) {
    auto* bar = w.CreateObject("LoadingBar")->AddComponent<engine::Slider>();
    bar->wholeNumbers = true;
    bar->SetRange(0, 100);
    return bar;
}

}  // namespace

TEST(Splash, KeepsTheScreenAwakeAndLoadsAfterItsDelayResettingTheTimeScaleOnlyThen) {
    // A step of 1/16 is exact in binary, and the times checked below are whole multiples of it
    // (16, 32, 60 and 64 steps), so no rounding error builds up.
    engine::testing::TestWorld t(0.0625);
    engine::Slider* bar = nullptr;
    engine::Text* text = nullptr;
    t->RegisterScene({"Splash", [&](engine::World& w) {
                          bar = Bar(w);
                          text = w.CreateObject("Percent")->AddComponent<engine::Text>();
                          auto* splash = w.CreateObject("Splash")->AddComponent<game::SplashController>();
                          splash->sceneToLoad = "Main Menu";
                          splash->timetoLoad = 2;
                          splash->loadingBar = bar;
                          splash->loadingPercentageText = text;
                      }});
    t->RegisterScene({"Main Menu", [](engine::World& w) { w.CreateObject("Menu"); }});
    // Set to another value first, so that NeverSleep below can only come from the splash.
    engine::Application::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    t->LoadSceneNow(0);
    Time::setTimeScale(0.5f);
    t.Frame();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    // the bar fills its first half over the wait, then the load fills the rest
    struct Step {
        double realSeconds;  // after the first frame, at half speed: twice the game time
        float bar;
        std::string text;
        float timeScale;
    };
    // At half speed the delay of 2 takes 4 real seconds. After 3.75 of them 1.875 game seconds
    // have passed, or 0.9375 of the wait; times 50 that is 46.875, shown as 47.
    const Step steps[] = {
        {1.0, 13, " 13%", 0.5f},
        {2.0, 25, " 25%", 0.5f},
        {3.75, 47, " 47%", 0.5f},
        {4.0, 50, " 50%", 1},
    };
    double at = 0;
    for (const Step& st : steps) {
        t.Advance(st.realSeconds - at);
        at = st.realSeconds;
        EXPECT_EQ(bar->value(), st.bar) << st.realSeconds;
        EXPECT_EQ(text->text, st.text) << st.realSeconds;
        EXPECT_EQ(Time::timeScale(), st.timeScale) << st.realSeconds;
    }
    ASSERT_TRUE(t.RunUntil([&] { return t->activeScene().name == "Main Menu"; }, 5));
}
