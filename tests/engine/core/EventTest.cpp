/*
 * Checks how Event keeps its listeners: duplicates are held and removed one at a time, and a
 * running call is not affected by additions.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using engine::Event;

namespace {
struct Listener {
    int calls = 0;
    void On(int v) { calls += v; }
};
}  // namespace

TEST(Event, AddTwiceCallsTwiceRemoveDropsOne) {
    Event<int> e;
    Listener l;
    e.Add(&l, &Listener::On);
    e.Add(&l, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(l.calls, 2);
    e.Remove(&l, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(l.calls, 3);
    e.Remove(&l, &Listener::On);
    e.Remove(&l, &Listener::On);  // absent: ignored
    e.Invoke(1);
    EXPECT_EQ(l.calls, 3);
}

TEST(Event, ListenersChangingTheListDuringACallWorkOnASnapshot) {
    Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        e.Add([&] { calls += 10; });
    });
    e.Invoke();
    EXPECT_EQ(calls, 1);
    e.Invoke();
    // 1 from the first call, then 1 + 10: the listener added during the second call is not run by
    // it.
    EXPECT_EQ(calls, 12);
}
