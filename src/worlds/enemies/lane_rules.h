// Rules that the throwers and the turrets share: the lane duplicates (`duplikatlinii`) that
// keep two of a kind out of one stretch of a lane, the burst of shots (`seriastrzalow`), and
// the counted exit of a regular enemy.
#pragma once
#include "core/object.h"

namespace shambler {

/// True when the box of another instance of `self`'s own type meets the 300 px segment to
/// its left, from (x − 300, y) to (x, y).
bool lane_duplicate_near(const Obj& self);
/// True when another instance of `self`'s own type, at its depth, overlaps its box moved
/// 700 px to the left.
bool lane_duplicate_far(const Obj& self);

/// A burst of shots (`seriastrzalow`): a shot every `every` steps, `shots` of them.
struct Burst {
    double every = 1, shots = 1;
};
/// One step of a burst on the shooter's counters: while no burst runs and `may_start`, a
/// roll of 15 in 0 to 100 starts one. True on the step of a shot.
bool burst_step(Obj& self, const Burst& b, double& cioslicz, double& laserlicz,
                double& laserlicz2, bool may_start = true);

/// Takes 1 from `global.przeciwnicy` and leaves play, once: a second exit in the same step
/// does nothing.
void leave_play(Obj& self);

}  // namespace shambler
