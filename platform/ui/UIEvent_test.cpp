/*
 * Tests that listeners can add, remove and clear listeners while UIEvent is firing, and which of
 * them still run.
 */
#include "platform/ui/UIEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UIEvent, ListenersMayChangeTheEventWhileItFires) {
    UIEvent<int> e;
    std::vector<std::string> calls;
    int second = 0;
    // Captures by reference, because second gets its id only after this listener is added.
    e.AddListener([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.RemoveListener(second);  // removed before its turn: not called
        e.AddListener([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = e.AddListener([&](int) { calls.push_back("second"); });
    EXPECT_EQ(e.GetListenerCount(), 2);

    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));  // the added one waits for the next Invoke
    // Still two: "second" left and one "added" joined.
    EXPECT_EQ(e.GetListenerCount(), 2);
    calls.clear();
    e.Invoke(2);
    // The first listener adds another "added" on this round too, but it waits, so "added2" appears
    // once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "added2"}));

    e.RemoveAllListeners();
    EXPECT_EQ(e.GetListenerCount(), 0);
    e.Invoke(3);
    // Unchanged from the previous round, as no listener is left.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(e.AddListener(nullptr), 0);
}

TEST(UIEvent, ClearingFromInsideStopsTheRest) {
    UIEvent<> e;
    int later = 0;
    e.AddListener([&] { e.RemoveAllListeners(); });
    e.AddListener([&] { ++later; });
    e.Invoke();
    // The second listener was in the snapshot, but its removed flag stops it.
    EXPECT_EQ(later, 0);
}

}  // namespace
