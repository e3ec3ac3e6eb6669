/*
 * Checks when a world calls the hooks of its behaviours, and in what order. Most tests attach
 * Recorders that share one journal, drive the world with Frame and compare the journal with the
 * expected sequence, so a missing, extra or misplaced hook fails. Updates do not appear in the
 * journal; the Recorder counts them in a field of its own. The cases run from adding, building and
 * activating objects to destroying them, then to a throwing hook and to the phases a class takes
 * part in.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/testing/TestWorld.h"

using engine::GameObject;
using engine::testing::TestWorld;
using Journal = std::vector<std::string>;

TEST(Lifecycle, AddingToAnActiveObjectWakesAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    auto* a = t.Create("a")->AddComponent<Recorder>(j, "a");
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));
    t.Frame();
    EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start"}));
    // Start and the first Update fall in the same frame.
    EXPECT_EQ(a->updates, 1);
}

TEST(Lifecycle, BuildDefersWakingSoReferencesCanBeWired) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    {
        // While this scope is open, added behaviours receive no hooks, so their fields can be
        // filled in between AddComponent and Awake.
        engine::World::BuildScope build(t.world());
        GameObject* parent = t.Create("p");
        parent->AddComponent<Recorder>(j, "p1");
        parent->AddComponent<Recorder>(j, "p2");
        GameObject* child = t.Create("c", parent);
        child->AddComponent<Recorder>(j, "c");
        GameObject* hidden = t.Create("h", parent);
        hidden->AddComponent<Recorder>(j, "h");
        hidden->SetActive(false);
        EXPECT_TRUE(j.empty());
    }
    // Closing the scope gives each behaviour its Awake and OnEnable as a pair, the parent's before
    // the child's and otherwise in order of adding. h was inactive by then and gets neither.
    EXPECT_EQ(j, (Journal{"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "c.Awake", "c.OnEnable"}));
}

struct ActivationCase {
    const char* name;
    std::function<void(GameObject& obj, Recorder& r)> act;
    Journal expected;  // after the initial Awake, OnEnable, Start
    friend void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }
};

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, HooksInOrder) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    GameObject* obj = t.Create("o");
    Recorder* r = obj->AddComponent<Recorder>(j, "o");
    t.Frame();
    j.clear();
    GetParam().act(*obj, *r);
    // Destroy takes effect at the end of a frame, so the cases that use it need this one before
    // the comparison.
    t.Frame();
    EXPECT_EQ(j, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Activation,
    ::testing::Values(
        ActivationCase{"Deactivate", [](GameObject& o, Recorder&) { o.SetActive(false); }, {"o.OnDisable"}},
        ActivationCase{"DeactivateReactivate",
                       [](GameObject& o, Recorder&) {
                           // Start is not expected again: enabling a second time repeats OnEnable
                           // alone.
                           o.SetActive(false);
                           o.SetActive(true);
                       },
                       {"o.OnDisable", "o.OnEnable"}},
        ActivationCase{
            "DisableBehaviour", [](GameObject&, Recorder& r) { r.setEnabled(false); }, {"o.OnDisable"}},
        ActivationCase{"ParentDeactivated",
                       [](GameObject& o, Recorder&) {
                           // The object moves under an active parent without any hook; OnDisable
                           // comes from the parent's deactivation, although the object's own flag
                           // is untouched.
                           GameObject* p = o.world().CreateObject("p");
                           o.SetParent(p);
                           p->SetActive(false);
                       },
                       {"o.OnDisable"}},
        ActivationCase{"Destroy",
                       [](GameObject& o, Recorder&) { o.world().Destroy(&o); },
                       {"o.OnDisable", "o.OnDestroy"}},
        ActivationCase{"DestroyInactive",
                       [](GameObject& o, Recorder&) {
                           // This already brings OnDisable, so the destruction must add OnDestroy
                           // alone and not a second OnDisable.
                           o.SetActive(false);
                           o.world().Destroy(&o);
                       },
                       {"o.OnDisable", "o.OnDestroy"}}),
    [](const auto& info) { return info.param.name; });

TEST(Lifecycle, ObjectActivatedDuringAnotherStartStartsInTheSameFrame) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    GameObject* late = t.Create("late");
    // Deactivated before the Recorder is added, so adding it calls no Awake; that waits for the
    // first activation.
    late->SetActive(false);
    Recorder* lateR = late->AddComponent<Recorder>(j, "late");
    Recorder* first = t.Create("first")->AddComponent<Recorder>(j, "first");
    first->onStart = [&] { late->SetActive(true); };
    t.Frame();
    // late wakes inside first's Start, since activation calls Awake and OnEnable at once. Its own
    // Start follows in the same frame and ahead of the updates, which is why it has one update
    // below.
    EXPECT_EQ(j, (Journal{"first.Awake", "first.OnEnable", "first.Start", "late.Awake", "late.OnEnable",
                          "late.Start"}));
    EXPECT_EQ(lateR->updates, 1);
}

TEST(Lifecycle, ObjectActivatedDuringUpdateStartsNextFrame) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    GameObject* late = t.Create("late");
    late->SetActive(false);
    Recorder* lateR = late->AddComponent<Recorder>(j, "late");
    Recorder* first = t.Create("first")->AddComponent<Recorder>(j, "first");
    // By the update phase this frame has done its starting. late therefore wakes at once, but its
    // Start and first Update wait for the next frame.
    first->onUpdate = [&] { late->SetActive(true); };
    t.Frame();
    EXPECT_EQ(lateR->updates, 0);
    EXPECT_EQ(j.back(), "late.OnEnable");
    t.Frame();
    // first's callback calls SetActive(true) again in this frame; on an active object that must
    // add no hook, so Start stays last.
    EXPECT_EQ(j.back(), "late.Start");
    EXPECT_EQ(lateR->updates, 1);
}

TEST(Lifecycle, DisabledBeforeStartStartsWhenEnabled) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    Recorder* r = t.Create("o")->AddComponent<Recorder>(j, "o");
    r->setEnabled(false);
    // A disabled behaviour is passed over but not forgotten: Start is held back and comes in the
    // first frame after it is enabled.
    t.Frame();
    EXPECT_EQ(j, (Journal{"o.Awake", "o.OnEnable", "o.OnDisable"}));
    r->setEnabled(true);
    t.Frame();
    EXPECT_EQ(j.back(), "o.Start");
}

TEST(Lifecycle, RefReadsNullAfterDestroyTakesEffect) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    GameObject* o = t.Create("o");
    engine::Ref<Recorder> r(o->AddComponent<Recorder>(j, "o"));
    engine::Ref<GameObject> ro(o);
    t.world().Destroy(o);
    EXPECT_TRUE(r);  // destruction waits for the end of the frame
    t.Frame();
    // The component goes with its object, although only the object was passed to Destroy.
    EXPECT_FALSE(r);
    EXPECT_FALSE(ro);
}

TEST(Lifecycle, ExceptionInHookIsLoggedAndFrameGoesOn) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t;
    Recorder* bad = t.Create("bad")->AddComponent<Recorder>(j, "bad");
    Recorder* good = t.Create("good")->AddComponent<Recorder>(j, "good");
    // Throws in both frames, hence two log lines. good was added after bad, so its two updates
    // show that the walk continues past the exception.
    bad->onUpdate = [] { throw std::runtime_error("boom"); };
    t.Frame(2);
    EXPECT_EQ(good->updates, 2);
    EXPECT_EQ(t.LogCount("exception in Behaviour.Update: boom"), 2u);
}

TEST(Lifecycle, ChildrenByIndexAndActiveInHierarchy) {
    TestWorld t;
    GameObject* root = t.Create("root");
    GameObject* a = t.Create("a", root);
    GameObject* b = t.Create("b", root);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), b);
    // An index past the end gives null.
    EXPECT_EQ(root->GetChild(2), nullptr);
    root->SetActive(false);
    // activeSelf is the object's own flag and stays true; activeInHierarchy also looks at the
    // ancestors and turns false with the root.
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(a->activeInHierarchy());
}

namespace {

struct Ticks : engine::Behaviour {
    ROADHAUL_BEHAVIOUR(Ticks);
    int updates = 0, lates = 0;
    void Update() override { ++updates; }
};

// Overrides a phase its base does not have, without naming itself.
struct LateTicks : Ticks {
    void LateUpdate() override { ++lates; }
};

struct Still : engine::Behaviour {
    ROADHAUL_BEHAVIOUR(Still);
};

}  // namespace

// The frame walks a behaviour only in the phases its class has code for; a subclass that does not
// name itself is walked in every phase, so none of its hooks is missed.
TEST(Lifecycle, EachPhaseRunsTheBehavioursThatHaveCodeForIt) {
    EXPECT_EQ(Still().phases(), 0);
    EXPECT_EQ(Ticks().phases(), engine::kUpdatePhase);
    // The answer inherited from Ticks would be kUpdatePhase and would lose LateUpdate, so the
    // class has to fall back to all phases.
    EXPECT_EQ(LateTicks().phases(), engine::kEveryPhase);

    engine::testing::TestWorld t;
    auto* ticks = t.Create("ticks")->AddComponent<Ticks>();
    auto* late = t.Create("late")->AddComponent<LateTicks>();
    t.Create("still")->AddComponent<Still>();
    for (int i = 0; i < 3; ++i) t.Frame();
    EXPECT_EQ(ticks->updates, 3);
    EXPECT_EQ(late->updates, 3);
    EXPECT_EQ(late->lates, 3);
}
