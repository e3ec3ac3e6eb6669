/*
 * Checks that a track sends named signals to receivers at set times while its object is active.
 * The fixture keeps the track on a hidden scene object and the receiver on another object, so
 * hiding the scene stops the track but not the receiver. Each test adds signals, shows the scene,
 * runs frames and compares the notes, which pair each signal with its frame number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/timeline/SignalTrack.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Notes each signal with the frame it arrived in.
class Receiver : public Behaviour {
public:
    ROADHAUL_BEHAVIOUR(Receiver);
    std::vector<std::string> got;
    // When set, End switches this object off from inside the signal call, while the track is still
    // working through its list.
    GameObject* hideOnEnd = nullptr;
    void A() { Note("A"); }
    void B() { Note("B"); }
    void Say(const std::string& what) { Note(what); }
    void End() {
        Note("End");
        if (hideOnEnd) hideOnEnd->SetActive(false);
    }
    const MethodTable& methods() const override {
        // Signals arrive by name through this table, so a new signal method needs an entry here
        // before a track can reach it. The table is built once and shared by all receivers.
        static const auto table = MethodTable::Of<Receiver>(
            {{"A", &Receiver::A}, {"B", &Receiver::B}, {"Say", &Receiver::Say}, {"End", &Receiver::End}});
        return table;
    }

private:
    void Note(const std::string& what) { got.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

struct CutScene {
    // A step of 1/16 s is exact in binary, so times add up without rounding: 0.125 s is 2 steps
    // and 0.25 s is 4.
    TestWorld t{0.0625};
    GameObject* scene = nullptr;
    Receiver* receiver = nullptr;
    SignalTrack* track = nullptr;
    uint64_t first = 0;  // the frame of the track's first update

    CutScene() {
        scene = t.Create("CutScene");
        // Hidden before the track is added, so that nothing plays until Show.
        scene->SetActive(false);
        receiver = t.Create("Director")->AddComponent<Receiver>();
        track = scene->AddComponent<SignalTrack>();
    }
    void Show() {
        scene->SetActive(true);
        // Show is called between frames, so the track first updates in the next one. That update
        // is at time 0, so a signal at 0.25 s arrives 4 frames after it.
        first = Time::frameCount() + 1;
    }
    std::string At(const char* what, uint64_t framesAfterFirst) const {
        return std::string(what) + "@" + std::to_string(first + framesAfterFirst);
    }
};

}  // namespace

// The list is sent by time whatever order it was written in; equal times keep list order.
TEST(SignalTrack, PlaysWhenItsObjectBecomesActiveAndSendsEachSignalAtItsTime) {
    CutScene c;
    c.track->AddSignal(0.25, c.receiver, "B");
    c.track->AddSignal(0, c.receiver, "A");
    c.track->AddSignal(0.125, c.receiver, "Say", std::string("half"));
    c.track->AddSignal(0.25, c.receiver, "A");
    int stops = 0;
    c.track->stopped.Add([&] { ++stops; });
    c.t.Frame(8);
    EXPECT_TRUE(c.receiver->got.empty());
    EXPECT_FALSE(c.track->isPlaying());

    c.Show();
    EXPECT_TRUE(c.track->isPlaying());
    c.t.Frame(8);
    EXPECT_EQ(c.receiver->got,
              (std::vector<std::string>{c.At("A", 0), c.At("half", 2), c.At("B", 4), c.At("A", 4)}));
    EXPECT_FALSE(c.track->isPlaying());
    EXPECT_EQ(stops, 1);
}

TEST(SignalTrack, HidingStopsItAndShowingAgainPlaysFromTheStart) {
    CutScene c;
    c.track->AddSignal(0, c.receiver, "A");
    c.track->AddSignal(0.25, c.receiver, "B");
    c.Show();
    c.t.Frame(2);
    c.scene->SetActive(false);
    c.t.Frame(8);
    EXPECT_EQ(c.receiver->got, std::vector<std::string>{c.At("A", 0)});
    c.receiver->got.clear();
    c.Show();
    // Five frames are the first update and four steps, just enough to reach 0.25 s again. Had the
    // track resumed where it was hidden, A would not be sent a second time.
    c.t.Frame(5);
    EXPECT_EQ(c.receiver->got, (std::vector<std::string>{c.At("A", 0), c.At("B", 4)}));
}

TEST(SignalTrack, RunsInGameTimeUnlessToldToUseRealTime) {
    for (bool unscaled : {false, true}) {
        CutScene c;
        c.track->unscaledTime = unscaled;
        c.track->AddSignal(0.25, c.receiver, "B");
        c.Show();
        c.t.Frame();
        Time::setTimeScale(0);
        // One frame has put the track at time 0. Ten more carry real time past 0.25 s but leave
        // game time standing; the 4 frames after the scale is restored then bring the game-time
        // track there.
        c.t.Frame(10);
        EXPECT_EQ(c.receiver->got.size(), unscaled ? 1u : 0u) << unscaled;
        Time::setTimeScale(1);
        c.t.Frame(4);
        EXPECT_EQ(c.receiver->got.size(), 1u) << unscaled;
    }
}

// A signal that hides the cut-scene holding the track ends the play there.
TEST(SignalTrack, ASignalThatHidesItsOwnCutSceneEndsThePlay) {
    CutScene c;
    // A is due at the same time as End but comes after it in the list, so it shows that the track
    // stops in the middle of an update.
    c.receiver->hideOnEnd = c.scene;
    c.track->AddSignal(0.125, c.receiver, "End");
    c.track->AddSignal(0.125, c.receiver, "A");
    c.track->AddSignal(0.25, c.receiver, "B");
    c.Show();
    c.t.Frame(8);
    EXPECT_EQ(c.receiver->got, std::vector<std::string>{c.At("End", 2)});
    EXPECT_FALSE(c.track->isPlaying());
}

TEST(SignalTrack, AMissingReceiverOrOperationLogsAndTheRestIsStillSent) {
    CutScene c;
    Receiver* gone = c.t.Create("Gone")->AddComponent<Receiver>();
    c.track->AddSignal(0, gone, "A");
    c.track->AddSignal(0.0625, c.receiver, "NoSuchSignal");
    c.track->AddSignal(0.125, c.receiver, "B");
    c.t->Destroy(&gone->gameObject());
    // The destruction and its frame are over before the log is cleared, so the two lines counted
    // at the end come from the play: one for the lost receiver, one for the unknown name.
    c.t.Frame();
    c.t.ClearLog();
    c.Show();
    c.t.Frame(3);
    EXPECT_EQ(c.receiver->got, std::vector<std::string>{c.At("B", 2)});
    EXPECT_TRUE(c.t.Logged("Timeline: the signal \"A\" at 0 s has no receiver"));
    EXPECT_EQ(c.t.Log().size(), 2u);
}
