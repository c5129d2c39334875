// Touch input: pointers 0 to 4 with down, pressed and released edges and a view position,
// sampled once per step before begin step. The mouse is pointer 0; fingers take the
// lowest free pointer.
#pragma once
#include <array>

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
    /// Takes the raw state as this step's state; edges since the last latch become visible.
    void latch();
    const PointerState& pointer(int p) const;
    /// Drops every pointer (a room start or a lost window focus keeps no stale press).
    void reset();

private:
    struct Raw {
        bool down = false, pressed = false, released = false;
        double x = 0, y = 0;
    };
    std::array<Raw, pointer_count> raw_{};
    std::array<PointerState, pointer_count> now_{};
};

}  // namespace rt
