// The three bosses of the Sewers: the bat, the rat and the crab.
#pragma once
#include "worlds/bosses/boss.h"

namespace shambler {

/// The bat boss: comes down from above and swoops at the zombie's lanes.
struct nietoperbossobj : Boss {
    void create() override;
    const BossRow& row() const override;

protected:
    double roll_bound() const override;
};

/// The rat boss: walks in on a lower lane and breathes gas.
struct szczurbossobj : Boss {
    void create() override;
    const BossRow& row() const override;
};

/// The crab: leaps out of the canal, drops onto the middle lane and throws slime.
struct krabobj : Boss {
    double wyskakuje = 0;
    void create() override;
    /// The rise out of the canal, paused or not, before anything else; then the boss step,
    /// its flight and pulse running also while paused.
    void step() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    /// The drop onto the middle lane, growing as it comes.
    void enter() override;
};

}  // namespace shambler
