// Pointer input: what each step sees of the presses and releases that came before it,
// quick taps that fall between two steps included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"

namespace {

// A script of raw events: 'p' press, 'r' release, '|' a step latches. Each step's view is
// written as D (down) P (pressed edge) R (released edge) or '-' for none of them.
std::vector<std::string> run(int pointer, const std::string& events) {
    rt::Input in;
    std::vector<std::string> seen;
    for (char c : events) {
        if (c == 'p') in.press(pointer, 10, 20);
        else if (c == 'r') in.release(pointer);
        else if (c == '|') {
            in.latch();
            const rt::PointerState& s = in.pointer(pointer);
            std::string v = std::string(s.down ? "D" : "") + (s.pressed ? "P" : "") +
                            (s.released ? "R" : "");
            seen.push_back(v.empty() ? "-" : v);
        }
    }
    return seen;
}

TEST(Input, EveryPressAndReleaseIsSeenByAStep) {
    struct Case {
        const char* events;
        std::vector<std::string> want;
        const char* what;
    } cases[] = {
        {"p|||r||", {"DP", "D", "D", "R", "-"}, "a press held for three steps"},
        {"pr|||", {"DP", "R", "-"}, "a quick tap: held for one step, released in the next"},
        {"pr|pr|pr|||||", {"DP", "R", "DP", "R", "DP", "R", "-"}, "a tap in every gap: none lost"},
        {"prprpr|||||||", {"DP", "R", "DP", "R", "DP", "R", "-"}, "three taps in one gap"},
        {"p|rp|r|", {"DP", "R", "DP"}, "released and pressed again in one gap: one edge a step"},
        {"prp||r|", {"DP", "R", "DP"}, "tapped and pressed again: the second press waits"},
        {"r|rr|", {"-", "-"}, "a release of nothing is nothing"},
        {"pp|r|", {"DP", "R"}, "a second press while down is no new edge"},
    };
    for (const Case& c : cases)
        for (int p : {0, 4})
            EXPECT_EQ(run(p, c.events), c.want) << c.what << " on pointer " << p;
}

TEST(Input, APressKeepsWhereItWentDownAndAFloodOfEventsEndsReleased) {
    rt::Input in;
    in.press(1, 5, 6);
    in.move(1, 50, 60);
    in.release(1);
    in.latch();
    EXPECT_EQ(in.pointer(1).x, 5);
    EXPECT_EQ(in.pointer(1).y, 6);
    in.latch();
    EXPECT_TRUE(in.pointer(1).released);
    EXPECT_EQ(in.pointer(1).x, 50);

    // A press and a drag before the next step: the press where it went down, the drag
    // in the step after.
    in.press(3, 100, 200);
    in.move(3, 180, 200);
    in.latch();
    EXPECT_TRUE(in.pointer(3).pressed);
    EXPECT_EQ(in.pointer(3).x, 100);
    in.latch();
    EXPECT_TRUE(in.pointer(3).down);
    EXPECT_EQ(in.pointer(3).x, 180);

    for (int i = 0; i < 1000; ++i) {
        in.press(2, i, i);
        in.release(2);
    }
    int taps = 0;
    for (int i = 0; i < 100; ++i) {
        in.latch();
        taps += in.pointer(2).pressed;
    }
    EXPECT_GT(taps, 0);
    EXPECT_LE(taps, 8);
    EXPECT_FALSE(in.pointer(2).down);

    in.press(7, 1, 1);  // pointers outside 0 to 4 are ignored
    EXPECT_FALSE(in.pointer(7).down);
}

}  // namespace
