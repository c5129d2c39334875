// How the world moves past the zombie: the scroll rule `przewijanie` that every piece of
// scenery, enemy and pickup follows, and the self-chaining scenery strip `tasmatla`.
#pragma once
#include "core/object.h"

namespace shambler {

/// The parameters of `przewijanie`: speed −(a + m / k) up to momentum 12, −c above it.
struct Scroll {
    enum class Variant { none, walking_only, never_rightward };
    double a = 0, k = 1, c = 13;
    Variant variant = Variant::none;
};

/// The horizontal speed of the rule for momentum m (0 while paused).
double przewijanie(const Scroll& s, double m, bool paused);

/// The world's momentum as it stood at the start of this step (see umsterownik's begin step),
/// so that a hit that changes momentum mid-step cannot open a seam between two strips.
double world_momentum(const Obj& o);

/// An object that moves with the world and leaves at its removal x.
struct Scroller : Obj {
    /// Sets the speed by the rule, then leaves once x ≤ removal x.
    void step() override;
    virtual Scroll scroll() const = 0;
    virtual double removal_x() const = 0;
    /// Leaving at the removal x: removed, unless a member counts its exit too.
    virtual void leave() { destroy(); }
};

/// A strip of scenery 960 px wide that lays its own successor at x + 960 when its left edge
/// reaches the view's, and removes itself at its removal x (`tasmatla`).
struct Strip : Obj {
    double tworzenie = 0;
    void begin_step() override;
    void step() override;
    void describe(rt::Fields& f) override { f("tworzenie", tworzenie); }

    virtual Scroll scroll() const = 0;
    virtual double removal_x() const = 0;
    /// The x at or below which the successor is laid: −(last step's speed) unless a strip
    /// says otherwise.
    virtual double chain_x() const { return -last_speed_; }

protected:
    virtual void lay_successor() = 0;
    double last_speed_ = 0;
};

/// A strip of type Self: its successor is another Self.
template <class Self>
struct Chained : Strip {
protected:
    void lay_successor() override { spawn<Self>(x + 960, y, depth); }
};

}  // namespace shambler
