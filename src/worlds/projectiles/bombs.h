// Thrown bombs and ground hazards. The bombs (the jeep's grenade, the balloon's fire bottle,
// the Laboratory's energy bomb) fly the arc `rzutlukiem`: up 255 px in 51 steps while
// drifting left, down onto the lane they were aimed at, then rolling at the zombie 17 px a
// step; their contact, shield and pulse follow the lane projectiles. Beside them: the deer's
// droppings, which scroll with the ground and smoke the zombie even through the Shield; the
// skunk's harmless trailing clouds; and the red puffs the swarmed zombie sheds towards the
// mosquito boss.
#pragma once
#include "worlds/projectiles/lane.h"

namespace shambler {

/// A bomb on the arc: it lands on `pozwyj` only while falling, within 7 px of it.
struct ArcBomb : LaneProjectile {
    double predkosc = 10, pozwyj = 300;
    void create() override;
    void describe(rt::Fields& f) override;

protected:
    /// The arc of an unpaused step: 2 px left, up by `predkosc`, which falls by 0.2; the
    /// landing snap; depth −y.
    void move() override;
    /// The spin, 22 degrees a step (also while paused unless the bomb says otherwise).
    void extras() override;
    virtual bool spins_while_paused() const { return true; }
};

struct granatobj : ArcBomb {
    void create() override;
    const ProjectileRow& row() const override;
};

struct butelkaobj : ArcBomb {
    void create() override;
    /// The bomb's step; its flames play out after a shielded end or the pulse, and go with
    /// it after a hurting hit or at the left edge.
    void step() override;
    const ProjectileRow& row() const override;

protected:
    void extras() override;
    void on_shielded() override;
    void on_hurt() override;

private:
    rt::ParticleSystem* trail_ = nullptr;
};

struct pocenerobj : ArcBomb {
    void create() override;
    const ProjectileRow& row() const override;

protected:
    bool spins_while_paused() const override { return false; }
};

/// The deer's droppings: they lie on the lane and come at the walking zombie.
struct kupaobj : LaneProjectile {
    void create() override;
    const ProjectileRow& row() const override;

protected:
    void move() override;
    void extras() override;
};

/// A trailing cloud of the skunk: drifts, turns, shrinks and fades for 20 or 50 steps.
struct gazobj2 : Obj {
    double rot1 = 0, k = 1;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

/// A red puff of drained blood flying from the swarmed zombie to the mosquito boss.
struct gazobj3 : Obj {
    double k = 0.2;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override { f("k", k); }
};


}  // namespace shambler
