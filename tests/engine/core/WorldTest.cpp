/*
 * Checks the order in which a world calls the hooks of its behaviours, and what happens when
 * behaviours are enabled, disabled, created or destroyed while a phase is running. Probes write
 * their hooks into a shared journal, and a probe can be loaded with an action that fires from
 * inside one hook. The table test runs a first frame to get the starts done, applies a change, and
 * compares the journal of the second frame line by line; a third frame shows that the creation
 * order still holds. Two further tests cover parents built after their children and many disabled
 * behaviours.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;
using Journal = std::vector<std::string>;

namespace {

// The values index the probe's slots for one-time actions, so they must stay within the size of
// that array.
enum Hook { kStart, kFixed, kUpdate, kLate };

// Notes its per-frame hooks and lifecycle changes; runs an action once, the first time a hook comes.
class Probe : public Behaviour {
public:
    Probe(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // A second action for the same hook replaces one that has not run yet.
    void Once(Hook hook, std::function<void()> action) { once_[hook] = std::move(action); }
    const std::string& name() const { return name_; }

    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Run(kStart, "Start"); }
    void FixedUpdate() override { Run(kFixed, "Fixed"); }
    void Update() override { Run(kUpdate, "Update"); }
    void LateUpdate() override { Run(kLate, "Late"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { journal_.push_back(name_ + "." + what); }
    void Run(Hook hook, const char* what) {
        Note(what);
        // The slot is emptied before the action is called, so a hook that comes again, as in a
        // second fixed step, finds nothing to run. The note is written first, which puts the
        // hook's own line ahead of whatever the action causes.
        if (auto action = std::exchange(once_[hook], nullptr)) action();
    }
    // Held by reference, so the journal must live longer than the probe, whose OnDestroy still
    // writes to it.
    Journal& journal_;
    std::string name_;
    std::array<std::function<void()>, 4> once_;
};

// Three started behaviours a, b, c on objects of those names, made in that order; d, when a case
// makes one, comes after them.
struct Probes {
    Journal& j;
    TestWorld& t;
    GameObject *oa, *ob, *oc;
    Probe *a, *b, *c;
    Probe* d = nullptr;
    Probes(Journal& journal, TestWorld& world) : j(journal), t(world) {
        oa = t.Create("a");
        ob = t.Create("b");
        oc = t.Create("c");
        a = oa->AddComponent<Probe>(j, "a");
        b = ob->AddComponent<Probe>(j, "b");
        c = oc->AddComponent<Probe>(j, "c");
    }
    // Keeps the new probe in d, where an action that runs later can find it and the test can add
    // it to its list.
    Probe* MakeD() { return d = t.Create("d")->AddComponent<Probe>(j, "d"); }
};

struct PhaseCase {
    // Becomes part of the gtest test name, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    std::function<void(Probes&)> prepare;  // between the first frame and the one looked at
    // The whole journal of the second frame, including the OnEnable, OnDisable and OnDestroy lines
    // that the change causes.
    Journal expected;
    int fixedSteps = 1;
    // gtest finds this by argument lookup and prints the case's name where it would otherwise dump
    // the bytes of the struct.
    friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }
};

class Phases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(Phases, VisitLiveBehavioursInCreationOrderAndFollowChangesMadeDuringThem) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t(0.02);
    // Splits the frame's 0.02 s into the wanted number of fixed steps: with 2, a step is 0.01 s
    // and the fixed hooks come twice before Update.
    t->time().fixedDeltaTime = 0.02f / static_cast<float>(GetParam().fixedSteps);
    Probes p(j, t);
    // Refs, not the plain pointers in p, because some cases destroy a probe and the loop at the
    // end must be able to tell.
    std::vector<Ref<Probe>> all{p.a, p.b, p.c};
    // Lets a, b and c run Start now; otherwise their Start lines would stand at the head of the
    // expected journals.
    t.Frame();
    GetParam().prepare(p);
    // Drops the lines written by the preparation itself, such as the OnDisable and OnEnable of a
    // probe switched off and on between frames.
    j.clear();
    t.Frame();
    EXPECT_EQ(j, GetParam().expected);
    // Looked at after the frame, since d may be made in the preparation or by an action during the
    // frame. It was created last, so the end of the list is its place.
    if (p.d) all.emplace_back(p.d);

    // the frame after: every live behaviour once, in creation order, wherever it was re-enabled
    j.clear();
    t.Frame();
    Journal updates, live;
    for (auto& line : j)
        if (line.ends_with(".Update")) updates.push_back(line);
    // The Ref is tested first: a destroyed probe must not be asked whether it is enabled.
    for (auto& r : all)
        if (r && r->isActiveAndEnabled()) live.push_back(r->name() + ".Update");
    EXPECT_EQ(updates, live);
}

// One phase goes through the behaviours completely before the next phase begins.
const Journal kPlainFrame{"a.Fixed",  "b.Fixed", "c.Fixed", "a.Update", "b.Update",
                          "c.Update", "a.Late",  "b.Late",  "c.Late"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Phases,
    ::testing::Values(
        PhaseCase{"Undisturbed", [](Probes&) {}, kPlainFrame},
        PhaseCase{"ReenabledBetweenFramesKeepsItsPlace",
                  [](Probes& p) {
                      // Both ways of switching off are tried, the behaviour's own flag and its
                      // object's. Neither may move a to the back of the order.
                      p.a->setEnabled(false);
                      p.a->setEnabled(true);
                      p.oa->SetActive(false);
                      p.oa->SetActive(true);
                  },
                  kPlainFrame},
        PhaseCase{"EnableLaterInUpdate",
                  [](Probes& p) {
                      p.c->setEnabled(false);
                      // The action captures the test's Probes by reference, which lives through
                      // the frames, so members are read when the hook runs. c comes after b in the
                      // order, so it is still reached in this Update; its Fixed is missing because
                      // it was off at that time.
                      p.b->Once(kUpdate, [&p] { p.c->setEnabled(true); });
                  },
                  {"a.Fixed", "b.Fixed", "a.Update", "b.Update", "c.OnEnable", "c.Update", "a.Late", "b.Late",
                   "c.Late"}},
        PhaseCase{"EnableEarlierInUpdate",
                  [](Probes& p) {
                      p.a->setEnabled(false);
                      // The pass has already gone by a's place, so a gets OnEnable but no Update
                      // in this frame. LateUpdate is a new pass and visits it first.
                      p.b->Once(kUpdate, [&p] { p.a->setEnabled(true); });
                  },
                  {"b.Fixed", "c.Fixed", "b.Update", "a.OnEnable", "c.Update", "a.Late", "b.Late", "c.Late"}},
        PhaseCase{"ActivateLaterInFixedUpdate",
                  [](Probes& p) {
                      p.oc->SetActive(false);
                      // Activating the object has the same effect as enabling the behaviour: c is
                      // still ahead in this pass and gets its Fixed.
                      p.b->Once(kFixed, [&p] { p.oc->SetActive(true); });
                  },
                  {"a.Fixed", "b.Fixed", "c.OnEnable", "c.Fixed", "a.Update", "b.Update", "c.Update", "a.Late",
                   "b.Late", "c.Late"}},
        PhaseCase{"ActivateEarlierInLateUpdate",
                  [](Probes& p) {
                      p.oa->SetActive(false);
                      // a is behind the pass and no phase follows, so the frame brings it nothing
                      // but OnEnable.
                      p.b->Once(kLate, [&p] { p.oa->SetActive(true); });
                  },
                  {"b.Fixed", "c.Fixed", "b.Update", "c.Update", "b.Late", "a.OnEnable", "c.Late"}},
        PhaseCase{"DisableLaterInUpdate",
                  [](Probes& p) { p.b->Once(kUpdate, [&p] { p.c->setEnabled(false); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.OnDisable", "a.Late", "b.Late"}},
        PhaseCase{"DeactivateEarlierInUpdate",
                  [](Probes& p) { p.b->Once(kUpdate, [&p] { p.oa->SetActive(false); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "a.OnDisable", "c.Update", "b.Late",
                   "c.Late"}},
        PhaseCase{"DisableItselfInFixedUpdate",
                  [](Probes& p) { p.b->Once(kFixed, [&p] { p.b->setEnabled(false); }); },
                  {"a.Fixed", "b.Fixed", "b.OnDisable", "c.Fixed", "a.Update", "c.Update", "a.Late", "c.Late"}},
        PhaseCase{"DisableAndEnableLaterInUpdate",
                  [](Probes& p) {
                      p.b->Once(kUpdate, [&p] {
                          // Off and on again ahead of the pass still gives c one Update, not none
                          // and not two.
                          p.c->setEnabled(false);
                          p.c->setEnabled(true);
                      });
                  },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.OnDisable", "c.OnEnable",
                   "c.Update", "a.Late", "b.Late", "c.Late"}},
        PhaseCase{"DisableAndEnableEarlierInUpdate",
                  [](Probes& p) {
                      p.b->Once(kUpdate, [&p] {
                          // a had its Update before b ran. Being enabled again must not bring it a
                          // second one in the same pass.
                          p.a->setEnabled(false);
                          p.a->setEnabled(true);
                      });
                  },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "a.OnDisable", "a.OnEnable",
                   "c.Update", "a.Late", "b.Late", "c.Late"}},
        PhaseCase{"DestroyLaterAtOnceInUpdate",
                  [](Probes& p) { p.b->Once(kUpdate, [&p] { p.t->DestroyImmediate(p.oc); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.OnDisable", "c.OnDestroy",
                   "a.Late", "b.Late"}},
        PhaseCase{"DestroyEarlierAtOnceInLateUpdate",
                  [](Probes& p) { p.b->Once(kLate, [&p] { p.t->DestroyImmediate(p.oa); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.Update", "a.Late", "b.Late",
                   "a.OnDisable", "a.OnDestroy", "c.Late"}},
        PhaseCase{"DestroyLaterAtFrameEndInUpdate",
                  [](Probes& p) { p.b->Once(kUpdate, [&p] { p.t->Destroy(p.oc); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.Update", "a.Late", "b.Late",
                   "c.Late", "c.OnDisable", "c.OnDestroy"}},
        PhaseCase{"DestroyComponentAtFrameEndInFixedUpdate",
                  [](Probes& p) { p.b->Once(kFixed, [&p] { p.t->Destroy(static_cast<Component*>(p.a)); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.Update", "a.Late", "b.Late",
                   "c.Late", "a.OnDisable", "a.OnDestroy"}},
        PhaseCase{"EnableNotYetStartedInUpdate",
                  [](Probes& p) {
                      // d is switched off before a frame has started it. When it is enabled during
                      // Update, the starts of this frame are over, so it gets OnEnable and then no
                      // Update or LateUpdate until it has started.
                      p.MakeD()->setEnabled(false);
                      p.b->Once(kUpdate, [&p] { p.d->setEnabled(true); });
                  },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "d.OnEnable", "c.Update", "a.Late",
                   "b.Late", "c.Late"}},
        PhaseCase{"CreateInUpdate",
                  [](Probes& p) { p.b->Once(kUpdate, [&p] { p.MakeD(); }); },
                  {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "d.OnEnable", "c.Update", "a.Late",
                   "b.Late", "c.Late"}},
        PhaseCase{"EnableLaterFromAStart",
                  [](Probes& p) {
                      p.c->setEnabled(false);
                      // Starts run ahead of the fixed steps, so c, enabled from d's Start, takes
                      // part in the whole frame. It was started in the first frame and gets no
                      // second Start.
                      p.MakeD()->Once(kStart, [&p] { p.c->setEnabled(true); });
                  },
                  {"d.Start", "c.OnEnable", "a.Fixed", "b.Fixed", "c.Fixed", "d.Fixed", "a.Update", "b.Update",
                   "c.Update", "d.Update", "a.Late", "b.Late", "c.Late", "d.Late"}},
        PhaseCase{"EnableLaterBetweenFixedSteps",
                  [](Probes& p) {
                      p.c->setEnabled(false);
                      // Enabled in the first of two steps: c is ahead of b, so it joins that step
                      // as well as the next.
                      p.b->Once(kFixed, [&p] { p.c->setEnabled(true); });
                  },
                  {"a.Fixed", "b.Fixed", "c.OnEnable", "c.Fixed", "a.Fixed", "b.Fixed", "c.Fixed", "a.Update",
                   "b.Update", "c.Update", "a.Late", "b.Late", "c.Late"},
                  2},
        PhaseCase{"EnableEarlierBetweenFixedSteps",
                  [](Probes& p) {
                      p.a->setEnabled(false);
                      // Enabled in the first of two steps but behind the pass: a misses that step
                      // and leads the second.
                      p.b->Once(kFixed, [&p] { p.a->setEnabled(true); });
                  },
                  {"b.Fixed", "a.OnEnable", "c.Fixed", "a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update",
                   "c.Update", "a.Late", "b.Late", "c.Late"},
                  2}),
    [](const auto& info) { return info.param.name; });

TEST(Phases, FollowCreationOrderWhileStartsFollowWakeOrder) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t(0.02);
    {
        // Holds back the waking while the objects are put together. The child's probe is added
        // first, yet the parent's OnEnable and Start come first, while the frame phases keep to
        // the order in which the probes were added.
        World::BuildScope build(t.world());
        GameObject* parent = t.Create("p");
        GameObject* child = t.Create("c", parent);
        child->AddComponent<Probe>(j, "c");
        parent->AddComponent<Probe>(j, "p");
    }
    t.Frame();
    EXPECT_EQ(j, (Journal{"p.OnEnable", "c.OnEnable", "p.Start", "c.Start", "c.Fixed", "p.Fixed", "c.Update",
                          "p.Update", "c.Late", "p.Late"}));
}

TEST(Phases, ManyDormantBehavioursAreNotVisitedAndWakeInTheirPlace) {
    Journal j;  // outlives the world, whose shutdown still reports
    TestWorld t(0.02);
    std::vector<Probe*> probes;
    for (int i = 0; i < 64; ++i) {
        Probe* p = t.Create("o")->AddComponent<Probe>(j, std::to_string(i));
        // Leaves 0, 3, 6 and so on enabled and switches off the others before their first frame.
        if (i % 3) p->setEnabled(false);
        probes.push_back(p);
    }
    t.Frame();
    // Flips the even ones: 0 and 6 go off, 2 and 4 come on for the first time, and odd ones such
    // as 3 stay as they were. The enabled set then begins 2, 3, 4, 8, 9, 10, a mix of old and
    // newly woken probes that must still update in index order.
    for (int i = 0; i < 64; i += 2) probes[i]->setEnabled(!probes[i]->enabled());
    j.clear();
    t.Frame();
    Journal expected;
    for (int i = 0; i < 64; ++i)
        if (probes[i]->enabled()) expected.push_back(std::to_string(i) + ".Update");
    Journal updates;
    for (auto& line : j)
        if (line.ends_with(".Update")) updates.push_back(line);
    EXPECT_EQ(updates, expected);
}

}  // namespace
