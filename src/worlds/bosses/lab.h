// The Laboratory's bosses, all on three lanes and all throwing energy bombs: the hovering
// drifter, whose charged shield swallows one spit; the laser robot with its twin beams; and
// catherbot, the robot's body with an energy ball it charges and launches. The drifter and
// catherbot draw charging sparks (`ladowanieobj`) in while they charge.
#pragma once
#include "worlds/bosses/machines.h"

namespace shambler {

struct drifterobj : Machine {
    double rzutlicz = 0, g1rand = 0, g2rand = 0, ladujetarcz = 0, timerladuje = 0;
    double tarczaakt = 0, tarczaflik = 0, liczsnd = 0, pozycjay = 0;
    void create() override;
    void step() override;
    void draw() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
    void spit_test() override;

private:
    void charge_shield();
    rt::ParticleSystem* thruster_ = nullptr;
};

/// The two hover robots: thruster, energy bombs, hops and spit whatever the zombie's state,
/// the run flight, the pulse and the wreck. A member adds its own weapon.
struct HoverBot : Machine {
    double granatlicz = 0, losdym = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

protected:
    /// Its weapon, in its place in the step (catherbot's ball comes of its charge instead).
    virtual void weapon() {}
    /// Its own step before the thruster (catherbot's charge).
    virtual void charge() {}
    rt::ParticleSystem* thruster_ = nullptr;
};

struct robotdobj : HoverBot {
    double laserlicz = 0, liczsnd = 0;
    void create() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void weapon() override;
    void spit_test() override;

private:
    void end_beam();
};

struct catherbotobj : HoverBot {
    double ladujetarcz = 0, timerladuje = 0;
    void create() override;
    const BossRow& row() const override;
    void describe(rt::Fields& f) override;

protected:
    void charge() override;
    void on_removed() override;
};

/// A charging spark: flies to the drifter, else to catherbot, and goes on touching it.
struct ladowanieobj : Obj {
    double speedr = 15, obrrand = 1;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};


}  // namespace shambler
