// The thrower family `rzucacz`: the squirrel of the Road, the bum of the City and the flying
// robot of the Laboratory. A thrower comes in along its lane to x 700, stays there a drawn
// time attacking down the lane, then leaves to the left. Spit or the Explosion pulse makes it
// flee to the right with a regular death's caption, flash, effect and gene; so does the
// zombie's death. It never touches the zombie itself. Only one thrower of a kind holds a
// stretch of a lane (`duplikatlinii`).
//
// Adding a thrower: derive from Thrower, return its ThrowerRow from row(); override attack()
// for another attack than a throw, extras() for what it does of its own in an unpaused step,
// and hush() for what it silences when it flees or leaves the lane.
#pragma once
#include "worlds/belongings.h"
#include "worlds/contact.h"
#include "worlds/enemies/lane_rules.h"

namespace shambler {

/// What a thrower differs in.
struct ThrowerRow {
    const char* sprite = nullptr;
    const char* mask = nullptr;   // its lane box, no taller than a lane
    double frame_speed = 0, scale = 1;
    const char* projectile = nullptr;  // thrown at (x, y) with a chance of 1 in 101 a step
    Caption caption{};            // shown on taking flight
    WobbleRow wobble{};
};

struct Thrower : Obj {
    double losgen = 1, czaspozostania = 720, pozycjastartowa = 0, odlatuje2 = 0, ucieka = 0;
    double cioslicz = 0, powzm = 0, obzm = 0;

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual const ThrowerRow& row() const = 0;

protected:
    /// Its attack in an unpaused step while the zombie lives and it is not fleeing.
    virtual void attack();
    /// Its own part of an unpaused step, before the attack.
    virtual void extras() {}
    /// What it silences on taking flight, on leaving a held lane and while the zombie is dead.
    virtual void hush() {}

private:
    void take_flight();
};

/// The squirrel: throws nuts.
struct wiewiorobj : Thrower {
    const ThrowerRow& row() const override;
};

/// The bum: throws cans.
struct menelobj : Thrower {
    const ThrowerRow& row() const override;
};

/// The flying robot: fires bursts of 15 laser bolts once it stands, one every 4 steps, and
/// trails a jet.
struct robotmobj : Thrower {
    double laserlicz = 0, laserlicz2 = 0, losdym = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;
    const ThrowerRow& row() const override;

protected:
    void attack() override;
    void extras() override;
    void hush() override;

private:
    rt::ParticleType jpart1_;
    rt::ParticleSystem* jsname1_ = nullptr;
    Belongings owned;
};

}  // namespace shambler
