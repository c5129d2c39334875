// Turrets and obstacles: regular enemies that stand on the ground and scroll with it. The
// turrets `stanowisko` (the City's soldier behind cover, the Laboratory's floor turret) fire
// bursts down their lane (`seriastrzalow`), hurt the zombie that walks into them and die to
// spit and the Explosion pulse; only one of a kind holds a stretch of a lane. The obstacles
// `przeszkoda` only lie on the road: they hurt the zombie that walks into them, let spit
// pass, and only the pulse removes them.
//
// Adding a turret: derive from Turret, return its TurretRow from row() and fire its burst in
// burst(). Adding an obstacle: derive from Obstacle and return its ObstacleRow.
#pragma once
#include "worlds/contact.h"
#include "worlds/enemies/lane_rules.h"
#include "worlds/scenery/scroll.h"

namespace shambler {

/// What a turret differs in.
struct TurretRow {
    const char* sprite = nullptr;
    const char* mask = nullptr;   // its lane box, no taller than a lane
    double scale = 1;
    ContactRow contact{};
    ShieldRow shield{};
    DeathRow death{};
    const char* near_duplicate_effect = nullptr;  // made when it gives way to a neighbour
    WobbleRow wobble{};
    double shadow_dy = 0, shadow_scale = 1;
};

struct Turret : Obj {
    double losgen = 1, kolizja = 0, cioslicz = 0, powzm = 0, obzm = 0;

    void create() override;
    /// Motion, contact and the near lane duplicate paused or not; then, unpaused, the burst,
    /// spit or pulse, the far lane duplicate and the wobble.
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual const TurretRow& row() const = 0;

protected:
    /// One unpaused step of its burst while the zombie has health.
    virtual void burst() = 0;
};

/// The soldier behind cover: bursts of 6 bullets, one every 5 steps. The Shield does not
/// stop him.
struct zolnierzzazaslona : Turret {
    double plicz = 0, wlicz = 0;
    void describe(rt::Fields& f) override;
    const TurretRow& row() const override;

protected:
    void burst() override;
};

/// The floor turret: bursts of 15 pairs of laser shots, a pair every 4 steps.
struct dzialostatobj : Turret {
    double laserlicz = 0, laserlicz2 = 0;
    void describe(rt::Fields& f) override;
    const TurretRow& row() const override;

protected:
    void burst() override;
};

/// What an obstacle differs in.
struct ObstacleRow {
    const char* sprite = nullptr;
    int looks = 1;
    ContactRow contact{};
    const char* shield_effect = nullptr;  // made when the Shield turns it away
    bool shield_red_flash = false;        // a red flash then, unless one lives
    const char* pulse_effect = nullptr;   // made when the pulse removes it
    bool leaves_while_paused = false;     // its off-screen exit is tested while paused too
    int big_look = -1;                    // a look drawn half as large again
};

struct Obstacle : Obj {
    double kolizja = 0;

    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

    virtual const ObstacleRow& row() const = 0;
};

/// The City's obstacle: a road block or a heap of bricks; it costs half the brains.
struct przmiaobj : Obstacle {
    const ObstacleRow& row() const override;
};

/// The Laboratory's obstacle: a toppled rack, a crate of canisters or a leaking cylinder.
struct przmiaobj2 : Obstacle {
    const ObstacleRow& row() const override;
};

}  // namespace shambler
