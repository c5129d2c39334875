/*
 * Shared lane checks, burst timing and counted exit, working on the caller's own object and
 * counters.
 */
#include "worlds/enemies/lane_rules.h"

#include "platform/room.h"

namespace shambler {

namespace {
constexpr double near_reach = 300, far_reach = 700;
}  // namespace

bool lane_duplicate_near(const Obj& self) {
    bool met = false;
    // Skipping `self` matters: its own box could meet the segment.
    self.game().room().each(self.type(), [&](rt::Instance* o) {
        met = met || (o != &self && o->touches_segment(self.x - near_reach, self.y, self.x, self.y));
    });
    return met;
}

bool lane_duplicate_far(const Obj& self) {
    // Only the shifted box is tested, not the stretch between.
    rt::Box moved = self.bbox_at(self.x - far_reach, self.y);
    bool met = false;
    self.game().room().each(self.type(), [&](rt::Instance* o) {
        met = met || (o != &self && o->depth == self.depth && o->bbox().overlaps(moved));
    });
    return met;
}

// `cioslicz` 15 marks a running burst, which `may_start` cannot stop. With `every` 10 and `shots`
// 3, shots fall on steps 10, 20 and 30. Both must be whole and at least 1, since the counters are
// compared for equality.
bool burst_step(Obj& self, const Burst& b, double& cioslicz, double& laserlicz,
                double& laserlicz2, bool may_start) {
    if (cioslicz != 15 && laserlicz == 0 && may_start) cioslicz = self.irandom(100);
    if (cioslicz != 15) return false;
    bool shot = false;
    laserlicz += 1;
    if (laserlicz == b.every) {
        shot = true;
        laserlicz2 += 1;
        laserlicz = 0;
    }
    if (laserlicz2 == b.shots) cioslicz = laserlicz = laserlicz2 = 0;
    return shot;
}

void leave_play(Obj& self) {
    if (!self.live()) return;
    self.global.przeciwnicy -= 1;
    self.destroy();
}

}  // namespace shambler
