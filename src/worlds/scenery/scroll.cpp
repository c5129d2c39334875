/*
 * Turns world momentum into horizontal speed for scrollers and strips; a strip's begin step then
 * uses the speed stored by its previous step to time its successor.
 */
#include "worlds/scenery/scroll.h"

namespace shambler {

double przewijanie(const Scroll& s, double m, bool paused) {
    if (paused) return 0;
    // With a = 1 and k = 2, momentum 6 gives -4.
    double v = m <= 12 ? -(s.a + m / s.k) : -s.c;
    if (s.variant == Scroll::Variant::walking_only && !(m > 0)) v = 0;
    if (s.variant == Scroll::Variant::never_rightward && v > 0) v = 0;
    return v;
}

double world_momentum(const Obj& o) { return o.global.pedswiata; }

void Scroller::step() {
    set_hspeed(przewijanie(scroll(), world_momentum(*this), paused()));
    if (x <= removal_x()) leave();
}

void Strip::begin_step() {
    // A strip that removes itself still finishes this handler, as every handler does.
    if (x <= removal_x()) destroy();
    if (tworzenie == 0 && x <= chain_x()) {
        tworzenie = 1;
        lay_successor();
    }
}

void Strip::step() {
    set_hspeed(przewijanie(scroll(), world_momentum(*this), paused()));
    // After a step at -13, the default chain_x() is 13, so the successor is laid before the left
    // edge passes 0.
    last_speed_ = hspeed();
}

}  // namespace shambler
