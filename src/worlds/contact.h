// How everything in the lanes meets the zombie, told once: the same-lane test, the contact
// block `obrazenia` with its grace variants, the shield branch `odbicietarczy`, the regular
// death `smiercwroga` with its comic caption, and the small shared enemy rules (drop shadow
// and lane highlight, idle wobble `kolysanie`, delayed hit `opoznionecios`).
//
// Every object that can touch the zombie gives one ContactRow (one per look where looks
// differ), written with designated initializers so that a row reads like a line of the game's
// tables; what it does on the shield and on its death are a ShieldRow and a DeathRow. The
// functions here read the rows; no enemy repeats the rules.
#pragma once
#include <array>
#include <optional>

#include "core/object.h"
#include "core/zombie.h"

namespace shambler {

/// True when two objects meet in one lane: boxes overlap and depths lie within `window`.
bool kolizjalinii(const rt::Instance& a, const rt::Instance& b, double window = 10);

/// True when `self` meets some live `spitobj` in its lane.
bool meets_spit(const Obj& self, double window = 10);
/// True when `self` meets the zombie's feet box in its lane.
bool meets_feet(const Obj& self, double window = 10);
/// True on the one step of the Explosion pulse (`impulswybuchu`).
bool explosion_pulse(const Obj& self);

/// The red-flash variant of a contact (`okresochronny`).
enum class Grace {
    a,  // hurts only when no red flash lives, and then makes one; else the object is spent
    b,  // hurts always; a red flash only when none lives
    c,  // hurts always; a new red flash every time
    d,  // hurts always; no flash
    a_quiet,  // as a, but it makes no red flash of its own
};

/// Where the brains popup goes and what 1/F it shows.
enum class BrainsPopup {
    none,
    before,         // `punktacja5` at (380, 15): 1/F1 of the brains before the cut
    after,          // `punktacja5` at (380, 15): 1/F1 of the brains after the first cut
    falling_before  // `punktacja2` at (x + 200, 0): 1/F1 of the brains before the cut
};

/// Where the damage popup `punktacja1` showing the health cost goes.
enum class DamagePopup {
    none,
    hud,     // (480, 490)
    brains,  // (380, 15), beside the brains counter
    beside,  // (x + 100, y)
};

/// Words of a comic caption (`napiskomiksowy`), one drawn at random; empty for none.
struct Caption {
    std::array<const char*, 3> words{};
    int size() const;
};

/// A status a contact puts on the zombie.
struct StatusHit {
    Status status;
    bool restarts_timer;  // the smoke, slime and burn setters restart it; swarm and spark do not
};

/// One object's contact with the zombie, in the columns of the game's contact tables.
struct ContactRow {
    double B = 0, k = 0;             // health cost B − k × Harder Skin ...
    double (*cost)(double skin) = nullptr;  // ... or another expression of the level
    double cut1 = 0, cut2 = 0;       // brains cuts 1/F1, then 1/F2 of what is left (0: none)
    BrainsPopup brains_popup = BrainsPopup::none;
    DamagePopup damage_popup = DamagePopup::hud;
    double momentum = 0;             // taken from the zombie's momentum ...
    bool momentum_percent = false;   // ... or that many hundredths of it
    std::optional<StatusHit> status{};
    Grace grace = Grace::d;
    std::array<const char*, 2> effects{};  // effect types made at (x, y), in order
    bool gene = false;               // a gene when the object's `losgen` is 1
    double count = 0;                // taken from `global.przeciwnicy`
    bool bite_gate = false;          // only while the zombie's spit attack is not running
};

/// The health a row costs at a Harder Skin level: never below 0, so no contact heals.
double redukcjaskory(const ContactRow& row, double skin);

/// The flash an outcome makes.
enum class Flash { none, white_if_none, red_always };

/// What an object does when the running Shield turns it away (`odbicietarczy`).
struct ShieldRow {
    bool tested = true;              // false: the contact block runs whether the Shield runs or not
    Caption caption{};
    Flash flash = Flash::none;
    bool gene = false;
    double count = 0;
};

/// An enemy's death by spit or pulse (`smiercwroga`).
struct DeathRow {
    double window = 10;              // the spit's lane window
    Caption caption{};
    std::array<const char*, 2> effects{};
    bool gene = true;                // a gene when `losgen` is 1
    bool extra_gene = false;         // one more gene, always
    double count = 1;
};

/// What a contact block did.
enum class Hit { hurt, spent };

/// The contact block `obrazenia` of a row at the object's (x, y), under its grace variant.
/// Returns `spent` when grace (a) met a red flash and nothing else happened. The caller sets
/// its own `kolizja` and removes itself.
Hit obrazenia(Obj& self, const ContactRow& row, double losgen);
/// The shield branch: burst, caption, flash, gene and count of the row. The caller removes
/// itself.
void odbicietarczy(Obj& self, const ShieldRow& row, double losgen);
/// The regular death: every spit goes, the white flash, caption, count, genes, effects.
/// The caller removes itself.
void smiercwroga(Obj& self, const DeathRow& row, double losgen);

/// Removes every spit in flight: one hit uses them all up.
void destroy_spits(Obj& self);
/// The white flash `zaslonaobjw` at (480, 270) unless one lives.
void white_flash(Obj& self);
/// A red flash `zaslonaobjr` at (480, 270).
void red_flash(Obj& self);
bool red_flash_lives(const Obj& self);
/// A comic caption at (x + 100, y), tilted 10 degrees one way or the other.
void napiskomiksowy(Obj& self, const Caption& c);
/// A gene pickup at (px, py).
void drop_gene(Obj& self, double px, double py);
/// An effect or other object by type name at (px, py), at the creator's depth; nothing while
/// the type is not in the game.
rt::Instance* create_named(Obj& self, const char* type, double px, double py);

/// The drop shadow `cien` at (x, y + dy), scale s, then the lane highlight
/// `podswietlenielinii` across the view at y + 9.
void shadow_and_highlight(Obj& self, double dy, double scale);
/// The lane highlight alone, at ground y `gy`.
void podswietlenielinii(Obj& self, double gy);

/// One turn of the four-step pulse: grows by d until hi, then shrinks by d until lo.
/// `falling` is the direction flag (0 rising, 1 falling).
void pulse_between(double& v, double& falling, double d, double hi, double lo);

/// The idle wobble: the scale and, when it rocks, the angle.
struct WobbleRow {
    double d = 0, hi = 1, lo = 1;           // the scale
    double e = 0, ahi = 0, alo = 0;         // the angle; e 0 for none
};
void kolysanie(Obj& self, const WobbleRow& w, double& powzm, double& obzm);

/// The delayed hit's counters (`opoznionecios`): the draw advances them, the step reads them.
struct DelayedHit {
    double liczskal = 0, liczkol = 0, odej = 0;
    /// The draw's part: `liczkol` rises every third frame up to 6.
    void frame();
    /// The step's part: true on the one step the hit falls.
    bool falls();
    /// True once the object should go.
    bool over() const { return liczkol >= 6; }
};

/// A lane hop (`zmianalinii`): how often, at which counts and how fast.
struct LaneHopRow {
    double period = 240;                 // the counter's cycle
    std::array<double, 3> triggers{60, 120, 240};  // a hop starts when the count equals a fresh pick
    double px = 2;                       // pixels per step
    bool three_lanes = false;            // lanes 300, 370, 440 instead of 370, 440
};

/// The lane-hop fields of a hopper.
struct LaneHop {
    double liczpoz = 0, pgpoz = 0, zmianapozycji = 0;
    void describe(rt::Fields& f);
};

/// One step of the lane hop on `self.y`.
void zmianalinii(Obj& self, const LaneHopRow& row, LaneHop& h);

}  // namespace shambler
