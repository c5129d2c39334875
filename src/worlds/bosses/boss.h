// The boss family: each world's three bosses, one at a time. A boss comes on screen
// (`wejsciebossa`), stands on its lanes and hops between them (`zmianalinii`), fires its lane
// projectile on an attack roll, loses `global.spitdmg` to every spit that reaches it and shows
// its hit points (`pasekbossa`), dies with a spray of genes (`smiercbossa`) or the Explosion
// pulse, and leaves for good (`ucieczkabossa`) once the zombie is dead or reviving. It counts
// 4 in `global.przeciwnicy` from its creation to its death or the end of its flight; it never
// touches the zombie itself.
//
// Adding a boss: derive from Boss; in create() call Boss::create() and set its sprite, frame
// speed and scale; return its BossRow from row() (hit points, bar, entry, lanes, attack roll
// and projectile, flight, size pulse, death explosion and genes, shadow). Override a hook only
// for a real difference: extras() for its own counters, trails and charges at the start of an
// unpaused step, attack() for an attack of its own, enter() for an entry that is not a
// descent or a walk, flee() for another flight, on_removed() for what goes with it, and
// draw_body() for its looks. A boss whose whole step differs (the crab's rise) overrides
// step() and calls the pieces in its own order. Register it in register_bosses().
#pragma once
#include <optional>

#include "worlds/belongings.h"
#include "worlds/contact.h"

namespace shambler {

/// How a boss comes on screen.
enum class Entry {
    descend,  // y += 2 a step until it stands at y 370
    walk,     // x −= 2 a step until it stands at its target x, on the lane it was made on
    leap,     // its own (the member's enter())
};

/// How a boss leaves once the zombie is down.
enum class Flight {
    fly,     // 9 px a step towards (−400, −400), the motion kept while paused; gone at x ≤ −400
    run,     // x += 7 a step; gone at x ≥ 1400
    leaper,  // x += 10 a step; gone at x ≥ 1000
};

/// The size pulse of a boss: its image scale between lo and hi by d, from start.
struct SizePulse {
    double d = 0.02, hi = 1.1, lo = 0.9, start = 1;
};

/// What a boss differs in.
struct BossRow {
    double lifen = 1000;          // hit points at full health
    double stalazn = 0.432;       // bar pixels per hit point
    Entry entry = Entry::descend;
    double entry_x = 700;         // the walkers' stop
    LaneHopRow lanes{};           // two lanes (370, 440) unless three_lanes
    double roll = 100;            // attack roll 0 .. roll, fires on 15
    const char* projectile = nullptr;
    Flight flight = Flight::fly;
    SizePulse pulse{};
    const char* explosion = "wybuch1obj";
    std::optional<int> genes_at_death{};  // that many, all at one point; none: `randgen`
    bool gene_per_hit = false;    // a gene at each spit hit when `losgen` is 1 (the Sewers)
    bool hit_popup = true;        // a spit hit shows the damage popup
    double depth_offset = 0;      // depth −y − this while active
    double bar_from_y = 370;      // the bar, highlight and shadow show from this y down
    bool body_first = true;       // drawn itself at every y, before its shadow and bar
    double shadow_dx = 0, shadow_dy = 16, shadow_xscale = 2, shadow_yscale = 2;
};

struct Boss : Obj {
    double lifen = 0, stalazn = 0, skala = 0.4, losgen = 1, randgen = 2, randpx = 0;
    double cioslicz = 0, pozycjacios = 0, pozycjastartowa = 0, powzm = 0;
    LaneHop hop;
    double flight_flag = 0;       // `odlatuje` or `ucieka`: 1 for good once the zombie is down

    void create() override;
    /// The boss step: nothing while paused; else extras, then (zombie alive, not fleeing)
    /// attack, entry or hop, depth, spit test; the flight; the size pulse; the death test.
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual const BossRow& row() const = 0;

protected:
    virtual void extras() {}
    /// The attack roll: on 15, standing on a lane, its projectile at that lane or the one above.
    virtual void attack();
    /// The attack roll's upper bound.
    virtual double roll_bound() const { return row().roll; }
    virtual void enter();
    virtual void flee();
    virtual void on_removed() {}
    virtual void draw_body() { draw_self(); }

    /// While the zombie lives and the boss stays: attack, entry or hop, depth, spit test.
    void act();
    /// The flight flag, the flight, the size pulse and the death test.
    void settle();
    /// The spit test: a white flash, every spit gone, the damage popup (unless the row has
    /// none), the hit points, the splash and, in the Sewers, a gene.
    virtual void spit_test();
    /// The damage popup of a spit hit at (x, y), showing `global.spitdmg`, unless the row has
    /// none.
    void hit_popup();
    /// Sets the flight flag once the zombie is dead or reviving.
    void check_flight();
    void size_pulse();
    void death_test();
    /// Leaves play once, taking 4 from the count; false when already gone.
    bool leave_play();
    /// The hit-point bar with the lane highlight and shadow.
    void pasekbossa();

    Belongings owned;
};

}  // namespace shambler
