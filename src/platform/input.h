// Touch input: pointers 0 to 4 with down, pressed and released edges and a view position,
// sampled once per step before begin step. The mouse is pointer 0; fingers take the
// lowest free pointer.
//
// No press or release is lost between two steps: a step sees at most one edge of a
// pointer, and the rest wait for the steps after. A press released before any step saw it
// (a touchpad tap, a quick touch) is seen held and pressed for one step, released in the
// next, so a control that acts on the press and one that acts on the release both get it.
#pragma once
#include <array>
#include <deque>

namespace rt {

inline constexpr int pointer_count = 5;

/// One pointer as the game sees it during a step.
struct PointerState {
    bool down = false, pressed = false, released = false;
    double x = 0, y = 0;
};

class Input {
public:
    /// Raw events between steps, in view coordinates.
    void press(int p, double x, double y);
    void move(int p, double x, double y);
    void release(int p);
    /// Takes this step's state: the next waiting edge of each pointer becomes visible.
    void latch();
    const PointerState& pointer(int p) const;
    /// Drops every pointer (a room start or a lost window focus keeps no stale press).
    void reset();

private:
    struct Edge {
        bool press = false;
        double x = 0, y = 0;  // where a press went down
    };
    struct Raw {
        bool down = false;              // after every event so far
        double x = 0, y = 0;            // the latest position
        std::deque<Edge> waiting;       // edges no step has seen yet, oldest first
        bool release_owed = false;      // a tap shown held; its release comes next step
    };
    // More edges than a player makes in a few steps are dropped (a flood of events).
    static constexpr std::size_t max_waiting = 16;

    std::array<Raw, pointer_count> raw_{};
    std::array<PointerState, pointer_count> now_{};
};

}  // namespace rt
