/*
 * Checks how scenes replace one another: requests through SceneManager take effect once a frame
 * has run, asynchronous loads report progress, kept objects survive, and unknown names are logged.
 * The tests register the same three scenes, each building one root with a Recorder, so the shared
 * journal shows which scene came and went. LoadSceneNow enters the first scene directly, without a
 * frame.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Scene.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;
using Journal = std::vector<std::string>;

namespace {

struct Scenes {
    Journal journal;
    void Register(World& w) {
        // The order of registration gives the build index: boot is 0, menu 1 and play 2.
        for (const char* name : {"boot", "menu", "play"})
            w.RegisterScene({name, [this, n = std::string(name)](World& world) {
                                 // Runs when the scene is entered. The builder holds a copy of the
                                 // name but a pointer to this Scenes, which therefore must not
                                 // move.
                                 world.CreateObject(n + "-root")->AddComponent<Recorder>(journal, n);
                             }});
    }
};

}  // namespace

TEST(Scenes, SynchronousLoadTakesEffectAfterTheCurrentFrame) {
    Scenes s;  // outlives the world, whose shutdown still reports
    TestWorld t;
    s.Register(t.world());
    t->LoadSceneNow(0);
    t.Frame();
    SceneManager::LoadScene("menu");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "boot");
    EXPECT_NE(t->FindObject("boot-root"), nullptr);
    t.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(t->FindObject("boot-root"), nullptr);
    // The old scene is torn down before the new one is built. menu wakes at the end of the frame
    // that loads it, so its Start is left for the next.
    EXPECT_EQ(s.journal, (Journal{"boot.Awake", "boot.OnEnable", "boot.Start", "boot.OnDisable",
                                  "boot.OnDestroy", "menu.Awake", "menu.OnEnable"}));
    t.Frame();
    EXPECT_EQ(s.journal.back(), "menu.Start");
}

TEST(Scenes, AsyncProgressRisesToPointNineThenCompletes) {
    Scenes s;  // outlives the world, whose shutdown still reports
    TestWorld t;
    s.Register(t.world());
    t->LoadSceneNow(0);
    t->SetAsyncLoadFrames(4);
    auto op = SceneManager::LoadSceneAsync("play");
    std::vector<float> progress{op->progress()};
    while (!op->isDone()) {
        t.Frame();
        progress.push_back(op->progress());
        // Keeps a load that never completes from looping for ever.
        ASSERT_LT(progress.size(), 20u);
    }
    EXPECT_EQ(progress.front(), 0.0f);
    // Progress rises no further than 0.9 until the load completes, then goes to 1 in one step.
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
    EXPECT_EQ(progress.back(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "play");
}

TEST(Scenes, PersistentObjectsSurviveLoads) {
    Scenes s;  // outlives the world, whose shutdown still reports
    TestWorld t;
    s.Register(t.world());
    t->LoadSceneNow(0);
    GameObject* keeper = t.Create("keeper");
    t->DontDestroyOnLoad(keeper);
    Ref<GameObject> ref(keeper);
    // Two loads in a row, since an object might survive the first and be lost in the second.
    SceneManager::LoadScene(2);
    t.Frame();
    SceneManager::LoadScene(1);
    t.Frame();
    EXPECT_TRUE(ref);
    EXPECT_EQ(t->FindObject("keeper"), keeper);
}

TEST(Scenes, MissingSceneIsLoggedAndIgnored) {
    Scenes s;  // outlives the world, whose shutdown still reports
    TestWorld t;
    s.Register(t.world());
    t->LoadSceneNow(0);
    SceneManager::LoadScene("nowhere");
    t.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "boot");
    EXPECT_TRUE(t.Logged("scene \"nowhere\" is not in the build"));
}
