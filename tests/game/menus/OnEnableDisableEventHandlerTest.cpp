/*
 * Tests relays that raise events as their panel is shown or hidden, one kind of which also opens a
 * dialogue when a process-wide count of showings hits a multiple of its counter. The fixture
 * aligns that count, then builds a panel, a relay and a dialogue under a shared index; its Show
 * re-shows one panel and returns the indices of the dialogues that opened. Since the count is
 * shared, what opens depends on the order of showings across the panels, not on one panel's own
 * history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "game/menus/OnEnableDisableEventHandler.h"

using game::OnEnableDisableEventHandler;
using game::OnEnableDisableScript;

namespace {

// Panels with a counting relay and a dialogue each; the count is the process's, so every test
// first brings it to a multiple of 12 with a relay that shows nothing.
struct Relays {
    engine::testing::TestWorld t;
    std::vector<engine::GameObject*> panels, dialogues;
    std::vector<OnEnableDisableEventHandler*> relays;

    explicit Relays(std::vector<int> counters) {
        engine::GameObject* spare = t.Create("Spare");
        spare->AddComponent<OnEnableDisableEventHandler>();
        t.Frame();
        // 12 divides by 1, 2, 3 and 4, so for those counters the nth Show of a test behaves as a
        // count of n. From a count of 7, five showings of the spare reach 12. A counter of 5 would
        // not line up, as 12 leaves a remainder of 2.
        while (OnEnableDisableEventHandler::showCount() % 12 != 0) {
            spare->SetActive(false);
            spare->SetActive(true);
        }
        spare->SetActive(false);
        for (size_t i = 0; i < counters.size(); ++i) {
            engine::GameObject* panel = t.Create("Panel " + std::to_string(i));
            // Hidden before the relay is added, so that no showing is counted while the counter
            // and dialogue are still unset.
            panel->SetActive(false);
            auto* relay = panel->AddComponent<OnEnableDisableEventHandler>();
            relay->counter = counters[i];
            engine::GameObject* dialogue = t.Create("Dialogue " + std::to_string(i));
            dialogue->SetActive(false);
            relay->dialogue = dialogue;
            panels.push_back(panel);
            dialogues.push_back(dialogue);
            relays.push_back(relay);
        }
    }

    // Shows panel i (hiding it first when shown) and reports which dialogues it opened.
    std::vector<size_t> Show(size_t i) {
        // Closing the dialogues first means that one found open afterwards was opened by this
        // showing.
        for (auto* d : dialogues) d->SetActive(false);
        panels[i]->SetActive(false);
        panels[i]->SetActive(true);
        std::vector<size_t> opened;
        for (size_t k = 0; k < dialogues.size(); ++k)
            if (dialogues[k]->activeSelf()) opened.push_back(k);
        return opened;
    }
};

using Opened = std::vector<size_t>;

}  // namespace

TEST(Relay, TwoRelaysWithCounterThreeShareOneCount) {
    Relays r({3, 3});
    EXPECT_EQ(r.Show(0), Opened{});
    EXPECT_EQ(r.Show(1), Opened{});
    EXPECT_EQ(r.Show(0), Opened{0});  // the third showing of the run, on panel 0
    EXPECT_EQ(r.Show(1), Opened{});
    EXPECT_EQ(r.Show(0), Opened{});
    EXPECT_EQ(r.Show(1), Opened{1});  // the sixth, on panel 1
}

TEST(Relay, WithCounterTwoShowingsTwoFourSixOpenTheDialogueWhicheverPanelsCame) {
    Relays r({2, 2, 2});
    const size_t order[] = {1, 0, 2, 2, 0, 1};
    std::vector<int> hits;
    for (int n = 0; n < 6; ++n) {
        const Opened opened = r.Show(order[n]);
        if (!opened.empty()) {
            EXPECT_EQ(opened, Opened{order[n]});  // the dialogue of the panel being shown
            hits.push_back(n + 1);
        }
    }
    EXPECT_EQ(hits, (std::vector<int>{2, 4, 6}));
}

TEST(Relay, CounterRules) {
    struct Case {
        int counter;
        std::vector<int> hits;
    };
    // Zero never opens the dialogue, and -3 acts like 3. A counter of 4 hits once in six showings,
    // because its next multiple is 8.
    const Case cases[] = {{1, {1, 2, 3, 4, 5, 6}}, {0, {}}, {-3, {3, 6}}, {4, {4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        // A new fixture for each case realigns the count, which the six showings of the case
        // before have moved on.
        Relays r({c.counter});
        std::vector<int> hits;
        for (int n = 1; n <= 6; ++n)
            if (!r.Show(0).empty()) hits.push_back(n);
        EXPECT_EQ(hits, c.hits);
    }
}

TEST(Relay, CountsShowingsNotHidingsAndRaisesBothEvents) {
    Relays r({0});
    int enabled = 0, disabled = 0;
    r.relays[0]->onEnableEvent.Add([&] { ++enabled; });
    r.relays[0]->onDisableEvent.Add([&] { ++disabled; });
    r.relays[0]->dialogue = nullptr;  // unset: skipped, still counted
    const int before = OnEnableDisableEventHandler::showCount();
    r.Show(0);
    r.Show(0);
    // The first Show finds the panel already hidden, so only the second raises a hide; this one
    // makes it two.
    r.panels[0]->SetActive(false);
    EXPECT_EQ(OnEnableDisableEventHandler::showCount(), before + 2);
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(disabled, 2);
}

TEST(Relay, ThePlainRelayRaisesItsEvents) {
    std::vector<std::string> heard;  // outlives the world, whose teardown hides the panel once more
    engine::testing::TestWorld t;
    engine::GameObject* panel = t.Create("Panel");
    panel->SetActive(false);
    auto* relay = panel->AddComponent<OnEnableDisableScript>();
    relay->onEnableEvent.Add([&] { heard.push_back("shown"); });
    relay->onDisableEvent.Add([&] { heard.push_back("hidden"); });
    const int before = OnEnableDisableEventHandler::showCount();
    panel->SetActive(true);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"shown", "hidden", "shown"}));
    EXPECT_EQ(OnEnableDisableEventHandler::showCount(), before);
}
