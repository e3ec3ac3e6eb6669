/*
 * Checks how a scene load drives a progress bar and its percentage text. One test feeds progress
 * values straight to the display function; the others run the coroutine frame by frame through a
 * real scene change, once with an owner that survives it and once with an owner that does not.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Widgets.h"
#include "game/common/LoadingRoutine.h"

namespace {

engine::Slider* Bar(engine::World& w) {
    auto* bar = w.CreateObject("LoadingBar")->AddComponent<engine::Slider>();
    bar->wholeNumbers = true;
    bar->SetRange(0, 100);
    return bar;
}

// Two plain scenes; the loader lives in the persistent scene so it sees its own load finish.
struct Loader {
    engine::testing::TestWorld t;
    engine::Behaviour* owner = nullptr;
    engine::Slider* bar = nullptr;
    engine::Text* text = nullptr;
    Loader() {
        // Each scene builder keeps its own copy of the name, because it runs later, when the scene
        // is loaded. "From" gets index 0 and is loaded at once.
        for (const char* name : {"From", "To"})
            t->RegisterScene({name, [n = std::string(name)](engine::World& w) { w.CreateObject(n); }});
        t->LoadSceneNow(0);
        engine::GameObject* keeper = t.Create("Loader");
        owner = keeper->AddComponent<engine::Behaviour>();
        bar = Bar(t.world());
        // The bar is created as a separate object, so it has to be moved under the keeper before
        // the keeper is made persistent; otherwise the scene change would take it away.
        bar->gameObject().SetParent(keeper);
        text = t.Create("Percent", keeper)->AddComponent<engine::Text>();
        t->DontDestroyOnLoad(keeper);
    }
};

}  // namespace

TEST(LoadingRoutine, BarIsTheWholePartOfProgressTimes112AndTheTextReadsTheBar) {
    struct Case {
        float progress;
        float bar;
        const char* text;
    };
    // 0.5 gives 56, 0.9 gives 100.8 and shows 100, and 0.95 gives 106.4, which the slider's range
    // holds at 100.
    const Case cases[] = {{0, 0, " 0%"}, {0.5f, 56, " 56%"}, {0.9f, 100, " 100%"}, {0.95f, 100, " 100%"}};
    engine::testing::TestWorld t;
    engine::Slider* bar = Bar(t.world());
    auto* text = t.Create("Percent")->AddComponent<engine::Text>();
    for (const Case& c : cases) {
        game::ShowLoadProgress(c.progress, bar, text);
        EXPECT_EQ(bar->value(), c.bar) << c.progress;
        EXPECT_EQ(text->text, c.text) << c.progress;
    }
}

TEST(LoadingRoutine, UpdatesFromItsFirstStepUntilTheLoadIsDoneAndLeavesTheLastText) {
    Loader l;
    l.owner->StartCoroutine(game::LoadingRoutine("To", l.bar, l.text));
    EXPECT_EQ(l.text->text, " 0%");  // the first update comes in the frame the load starts
    std::vector<std::string> shown;
    while (l.t->activeScene().name != "To") {
        l.t.Frame();
        shown.push_back(l.text->text);
        // Stops the test at the hundredth frame if the load never finishes.
        ASSERT_LT(shown.size(), 100u);
    }
    EXPECT_EQ(shown.back(), " 100%");
    EXPECT_GT(shown.size(), 2u);
    l.text->text = "left alone";
    l.t.Frame(3);  // the done frame ends the routine without touching the bar
    EXPECT_EQ(l.text->text, "left alone");
    EXPECT_EQ(l.t->scheduler().coroutineCount(), 0u);
}

TEST(LoadingRoutine, EndsWithItsOwner) {
    Loader l;
    // This owner is left in the "From" scene, unlike the persistent bar and text, so the scene
    // change removes it and the routine must go with it.
    engine::GameObject* local = l.t.Create("Screen");
    auto* screen = local->AddComponent<engine::Behaviour>();
    screen->StartCoroutine(game::LoadingRoutine("To", l.bar, l.text));
    ASSERT_TRUE(l.t.RunUntil([&] { return l.t->activeScene().name == "To"; }, 5));
    EXPECT_EQ(l.t->scheduler().coroutineCount(), 0u);
}
