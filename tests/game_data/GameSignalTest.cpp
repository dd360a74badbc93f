#include <gtest/gtest.h>

#include <string>

#include "game/data/GameSignal.h"

// Edits made while the event is raised wait for the next raise, nested raises included.
TEST(GameSignalTest, EditsDuringARaiseTakeEffectFromTheNext) {
    GameSignalOf<int> signal;
    std::string heard;
    int second = 0, added = 0;
    signal.Add([&](int v) {
        heard += "a" + std::to_string(v);
        signal.Remove(second);  // still heard in this raise
        if (!added) added = signal.Add([&](int w) { heard += "c" + std::to_string(w); });
        if (v == 1) signal.Invoke(2);  // a raise inside sees the list as it is now
    });
    second = signal.Add([&](int v) { heard += "b" + std::to_string(v); });

    signal.Invoke(1);
    // The nested raise: "a" again, then the added "c"; "b" was removed before it began.
    EXPECT_EQ(heard, "a1a2c2b1");
    EXPECT_EQ(signal.Count(), 2u);

    heard.clear();
    signal.Invoke(3);
    EXPECT_EQ(heard, "a3c3");

    signal.Remove(added);
    signal.Remove(12345);  // an unknown token changes nothing
    heard.clear();
    signal.Invoke(4);
    EXPECT_EQ(heard, "a4");
    signal.Clear();
    signal.Invoke(5);
    EXPECT_EQ(heard, "a4");
    EXPECT_EQ(signal.Count(), 0u);
}
