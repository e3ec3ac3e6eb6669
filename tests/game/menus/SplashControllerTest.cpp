#include <gtest/gtest.h>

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
    engine::Application::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
    t->LoadSceneNow(0);
    Time::setTimeScale(0.5f);
    t.Frame();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    t.Advance(3.75);  // 1.875 s of game time
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(text->text, "");
    t.Advance(0.25);  // 2 s
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(text->text, " 0%");
    ASSERT_TRUE(t.RunUntil([&] { return t->activeScene().name == "Main Menu"; }, 5));
}
