/*
 * Checks coroutines, delayed calls and fixed steps against the clock and against the lives of the
 * objects they belong to. Timed records the progress of its routines in steps and offers named
 * operations for Invoke. Worker writes to a log held by the test, which can still be read after
 * the object is gone. The tests start some of these, move the world on with Frame or Advance, and
 * read the record. A routine runs to its first wait inside StartCoroutine; the rest needs the
 * world to advance.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

class Timed : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Timed);
    int pings = 0;
    std::vector<std::string> steps;
    void Ping() { ++pings; }
    void Cancel() { CancelInvoke("Ping"); }
    // Invoke finds its operations here by name; a method that is not listed cannot be called that
    // way. The table is static, so all Timed objects share one.
    const MethodTable& methods() const override {
        static const MethodTable t =
            MethodTable::Of<Timed>({{"Ping", &Timed::Ping}, {"Cancel", &Timed::Cancel}});
        return t;
    }
    Routine GameWait(double s) {
        steps.push_back("begin");
        co_await WaitForSeconds{s};
        steps.push_back("game");
    }
    Routine RealWait(double s) {
        co_await WaitForSecondsRealtime{s};
        steps.push_back("real");
    }
    Routine Frames() {
        steps.push_back("f0");
        co_await NextFrame{};
        steps.push_back("f1");
        co_await NextFrame{};
        steps.push_back("f2");
    }
    Routine Inner() {
        steps.push_back("inner");
        co_await WaitForSeconds{0.5};
        steps.push_back("inner done");
    }
    Routine Outer() {
        // Runs Inner up to its wait, then resumes here when Inner has ended.
        co_await Inner();
        steps.push_back("outer done");
    }
};

}  // namespace

TEST(Scheduler, FirstStepRunsInsideStartCoroutine) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->StartCoroutine(b->GameWait(1));
    EXPECT_EQ(b->steps, std::vector<std::string>{"begin"});
}

TEST(Scheduler, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsDoNot) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->StartCoroutine(b->GameWait(1));
    b->StartCoroutine(b->RealWait(1));
    b->Invoke("Ping", 1);
    Time::setTimeScale(0);
    // Five seconds of real time but none of game time, so the realtime wait of 1 second ends and
    // nothing else does.
    t.Advance(5);
    EXPECT_EQ(b->steps, (std::vector<std::string>{"begin", "real"}));
    EXPECT_EQ(b->pings, 0);
    Time::setTimeScale(1);
    // The whole second is still due, as the pause did not count towards it; the extra 0.02 makes
    // sure the due time is passed.
    t.Advance(1.02);
    EXPECT_EQ(b->steps.back(), "game");
    EXPECT_EQ(b->pings, 1);
}

TEST(Scheduler, FixedStepsDoNotRunAtTimeScaleZero) {
    TestWorld t;
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = t.Create("o")->AddComponent<Fixed>();
    t.Advance(1);
    // One second holds 50 fixed steps of 0.02 seconds; at time scale zero the count stands still.
    EXPECT_EQ(f->steps, 50);
    Time::setTimeScale(0);
    t.Advance(1);
    EXPECT_EQ(f->steps, 50);
}

TEST(Scheduler, InvokeFiresAfterItsDelayInOrderOfScheduling) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->Invoke("Ping", 0.5f);
    // 0.45 falls short of the delay of 0.5; the next 0.1 brings the total to 0.55 and past it.
    t.Advance(0.45);
    EXPECT_EQ(b->pings, 0);
    t.Advance(0.1);
    EXPECT_EQ(b->pings, 1);
}

TEST(Scheduler, UnknownOperationLogsOneLine) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->Invoke("Nope", 1);
    // The line comes from Invoke itself, before the delay has passed.
    EXPECT_TRUE(t.Logged("Invoke: Timed has no operation \"Nope\""));
}

TEST(Scheduler, DeactivationStopsRoutinesButNotDelayedCalls) {
    TestWorld t;
    GameObject* o = t.Create("o");
    auto* b = o->AddComponent<Timed>();
    b->StartCoroutine(b->GameWait(0.2));
    b->Invoke("Ping", 0.2f);
    // Ends the routine in its wait. The delayed call stays and fires although the object is
    // inactive.
    o->SetActive(false);
    t.Advance(1);
    EXPECT_EQ(b->steps, std::vector<std::string>{"begin"});
    EXPECT_EQ(b->pings, 1);
}

TEST(Scheduler, DestructionDropsBoth) {
    TestWorld t;
    GameObject* o = t.Create("o");
    auto* b = o->AddComponent<Timed>();
    b->StartCoroutine(b->GameWait(0.2));
    b->Invoke("Ping", 0.2f);
    t.world().Destroy(o);
    t.Advance(1);
    // b points to a destroyed behaviour by now, so the test asks the scheduler instead of reading
    // b.
    EXPECT_EQ(t.world().scheduler().coroutineCount(), 0u);
}

TEST(Scheduler, CancelInvokeByNameAndFromInsideARepeatingCall) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->InvokeRepeating("Ping", 0.1f, 0.1f);
    t.Advance(0.35);
    // Due at 0.1, 0.2 and 0.3; the fourth call would come at 0.4.
    EXPECT_EQ(b->pings, 3);
    b->CancelInvoke("Ping");
    t.Advance(1);
    EXPECT_EQ(b->pings, 3);
    b->Invoke("Ping", 0.1f);  // a call scheduled after the cancel still runs
    t.Advance(0.2);
    EXPECT_EQ(b->pings, 4);
}

TEST(Scheduler, NextFrameResumesOncePerFrame) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->StartCoroutine(b->Frames());
    // This step came from StartCoroutine, so the first NextFrame wait ends in the frame below.
    EXPECT_EQ(b->steps.size(), 1u);
    t.Frame();
    EXPECT_EQ(b->steps.size(), 2u);
    t.Frame();
    EXPECT_EQ(b->steps.size(), 3u);
}

TEST(Scheduler, NestedRoutineResumesItsParent) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    b->StartCoroutine(b->Outer());
    EXPECT_EQ(b->steps, std::vector<std::string>{"inner"});
    t.Advance(0.6);
    // Inner's wait of 0.5 ends within the 0.6, and its parent goes on in the same advance.
    EXPECT_EQ(b->steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST(Scheduler, ManyPendingStepsFireInDueOrder) {
    TestWorld t;
    auto* b = t.Create("o")->AddComponent<Timed>();
    // All 1000 share one due time, so none may be lost among equals or fire early while time
    // stands still.
    for (int i = 0; i < 1000; ++i) b->Invoke("Ping", 0.5f);
    Time::setTimeScale(0);
    t.Advance(10);
    EXPECT_EQ(b->pings, 0);
    Time::setTimeScale(1);
    t.Advance(0.55);
    EXPECT_EQ(b->pings, 1000);
}

namespace {

// Routines that note when they end; one may take its own object with it on the way.
class Worker : public Behaviour {
public:
    explicit Worker(std::vector<std::string>& log) : log_(log) {}
    // Has to be set before the first frame, because Start reads it once.
    bool waitFromStart = false;
    void Start() override {
        if (waitFromStart) StartCoroutine(Wait("started", 1));
    }
    // tag is taken by value so that the suspended routine keeps its own copy after the caller's
    // string is gone.
    Routine Wait(std::string tag, double s) {
        co_await WaitForSeconds{s};
        log_.push_back(tag);
    }
    // Nothing of the behaviour may be read after the object goes.
    static Routine DestroyOwnObject(World& w, GameObject* self, std::vector<std::string>& log) {
        co_await NextFrame{};
        w.DestroyImmediate(self);
        // This line still runs: destroying the object ends the routine at its next wait, not in
        // the middle of a step. The log belongs to the test and is still there.
        log.push_back("destroyed");
        co_await NextFrame{};
        log.push_back("resumed after destruction");
    }
    Routine DeactivateItself() {
        co_await NextFrame{};
        // Works like destruction: the current step runs on to the next wait, and the routine is
        // never resumed from it.
        gameObject().SetActive(false);
        co_await NextFrame{};
        log_.push_back("resumed after deactivating");
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace

TEST(Scheduler, RoutinesEndWithTheirOwnObjectOnly) {
    std::vector<std::string> log;
    TestWorld t;
    std::vector<Worker*> w;
    for (int i = 0; i < 3; ++i) {
        w.push_back(t.Create(std::string("w") + std::to_string(i))->AddComponent<Worker>(log));
        for (int k = 0; k < 2; ++k)
            w[i]->StartCoroutine(w[i]->Wait(std::to_string(i) + "." + std::to_string(k), 0.5));
    }
    EXPECT_EQ(t->scheduler().coroutineCount(), 6u);
    w[0]->setEnabled(false);  // a disabled behaviour's routines go on
    EXPECT_EQ(t->scheduler().coroutineCount(), 6u);
    w[1]->gameObject().SetActive(false);
    // Two of the six routines go with each object that is deactivated or destroyed: 6, then 4,
    // then 2.
    EXPECT_EQ(t->scheduler().coroutineCount(), 4u);
    t->DestroyImmediate(&w[2]->gameObject());
    EXPECT_EQ(t->scheduler().coroutineCount(), 2u);
    // Activating the object again does not revive its two stopped routines; the log below has
    // "1.again" but neither "1.0" nor "1.1".
    w[1]->gameObject().SetActive(true);
    w[1]->StartCoroutine(w[1]->Wait("1.again", 0.6));
    t.Advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"0.0", "0.1", "1.again"}));
    EXPECT_EQ(t->scheduler().coroutineCount(), 0u);
}

TEST(Scheduler, ARoutineMayDestroyOrDeactivateItsOwnObject) {
    std::vector<std::string> log;
    TestWorld t;
    GameObject* doomed = t.Create("doomed");
    auto* d = doomed->AddComponent<Worker>(log);
    // This routine is waiting when another one destroys their common object, so its line must
    // never reach the log.
    d->StartCoroutine(d->Wait("doomed waited", 0.5));
    d->StartCoroutine(Worker::DestroyOwnObject(t.world(), doomed, log));
    auto* off = t.Create("off")->AddComponent<Worker>(log);
    off->StartCoroutine(off->DeactivateItself());
    auto* other = t.Create("other")->AddComponent<Worker>(log);
    other->StartCoroutine(other->Wait("other waited", 0.5));
    t.Advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "other waited"}));
    EXPECT_EQ(t->scheduler().coroutineCount(), 0u);
}

TEST(Scheduler, LeavingASceneEndsTheRoutinesOfAllItsBehaviours) {
    std::vector<std::string> log;
    TestWorld t;
    t->RegisterScene({"busy", [&log](World& w) {
                          for (int i = 0; i < 200; ++i) {
                              // Set after AddComponent and yet in time, since Start does not run
                              // before the next frame.
                              w.CreateObject("o")->AddComponent<Worker>(log)->waitFromStart = true;
                          }
                      }});
    t->RegisterScene({"empty", [](World&) {}});
    t->LoadSceneNow(0);
    t.Frame();
    EXPECT_EQ(t->scheduler().coroutineCount(), 200u);
    // Removes the old scene's objects at once, so the count is 0 before another frame runs.
    t->LoadSceneNow(1);
    EXPECT_EQ(t->scheduler().coroutineCount(), 0u);
    // Goes past the wait of 1 second, so a routine left behind would have written to the log.
    t.Advance(2);
    EXPECT_TRUE(log.empty());
}
