// The lane projectiles (`pociskliniowy`): what bosses and throwers launch along one lane
// towards the zombie. One base runs the pattern of a step (depth, motion, contact, pulse,
// leaving); a member is its ProjectileRow and its looks.
//
// Adding a projectile: derive from LaneProjectile and return its ProjectileRow from row(). The
// row holds its look (sprite, lane box, frame, frame speed, scale), its speed, depth offset,
// what it tests against (the feet box, or the zombie's body with its reference depth and
// window), its ContactRow and ShieldRow, its spit and pulse rules, where it leaves and whether
// it hops lanes. Override a hook only for a real difference: extras() for counters that turn
// paused or not, move() for another path (an arc), on_shielded() and on_hurt() for extra
// outcomes, draw() for its looks. Register it in register_lane_projectiles().
#pragma once
#include <optional>

#include "worlds/belongings.h"
#include "worlds/contact.h"

namespace shambler {

/// What a projectile's contact tests against.
enum class Target {
    feet,  // the feet box `kolizjaobj`, depth against its depth
    body,  // the zombie's own box, depth against the reference below
};
/// Whose depth the body test compares with.
enum class Reference { feet, zombie };

/// What a spit does to a projectile.
enum class SpitRule {
    passes,          // nothing
    kills,           // killed by it (the spit flies on)
    kills_if_calm,   // killed only while no red flash lives
};
/// What the Explosion pulse does to a projectile.
enum class PulseRule { vanishes, as_spit, ignored };

/// Where a projectile leaves the view.
struct Leave {
    double x = -100;
    bool at = false;          // also at x itself, not only beyond it
    bool paused_too = false;  // tested while paused as well
    double count = 0;         // taken from `global.przeciwnicy`
};

/// How a projectile looks at creation.
struct Look {
    const char* sprite = nullptr;
    const char* mask = nullptr;  // its lane box where the sprite's own does not reach the spit
    double frame = 0, frame_speed = 1, xscale = 1, yscale = 1;
};

/// What a lane projectile differs in.
struct ProjectileRow {
    Look look{};
    double speed = 10;                  // px a step to the left, while unpaused
    double depth_offset = 0;            // depth = −y − offset
    Target target = Target::feet;
    Reference reference = Reference::feet;
    double window = 10;
    ContactRow contact{};
    ShieldRow shield{.count = 0};
    SpitRule spit = SpitRule::passes;
    PulseRule pulse = PulseRule::vanishes;
    Caption spit_caption{};             // shown when a spit or the pulse kills it
    const char* spit_effect = nullptr;  // made when a spit or the pulse kills it
    double spit_count = 0;              // taken from the count in each step a spit or pulse meets it
    std::optional<Leave> leave = Leave{};
    std::optional<LaneHopRow> hop{};
    bool tests_paused = false;          // its contact and pulse are tested while paused too
};

struct LaneProjectile : Obj {
    double kolizja = 0, losgen = 1;
    LaneHop hop;

    void create() override;
    /// The pattern: depth, motion, contact, pulse, leaving.
    void step() override;
    void describe(rt::Fields& f) override;

    virtual const ProjectileRow& row() const = 0;

protected:
    virtual void extras() {}
    /// The motion of an unpaused step: the speed to the left, then the lane hop.
    virtual void move();
    virtual void on_shielded() {}
    /// After a hurting contact's row, for effects a row cannot name.
    virtual void on_hurt() {}
    /// Leaves play once; false when already gone.
    bool exit();
    /// The owner of its emitter and particle systems.
    Belongings owned;
    /// True when it meets the zombie as its row says: the feet box, or the body.
    bool meets_zombie() const;

private:
    /// A spit or the pulse meeting it: the count its row takes, then its death unless spared.
    void spit_or_pulse();
};

/// The rat boss's gas cloud: smokes the zombie.
struct gazobj : LaneProjectile {
    double rot1 = 0;
    const ProjectileRow& row() const override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override { rot1 += 5; }
};

/// The bat boss's swoop: a splash of dark green drops where it strikes.
struct ataknietboss : LaneProjectile {
    const ProjectileRow& row() const override;

protected:
    void on_hurt() override;
};

/// The crab's slime blob: slimes the zombie.
struct blopobj : LaneProjectile {
    double obr = 0;
    const ProjectileRow& row() const override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
};

/// The squirrel's nut.
struct orzechobj : LaneProjectile {
    const ProjectileRow& row() const override;

protected:
    void extras() override { image_angle += 12; }
};

/// The wasp boss's sting: flaps its wings; spit and the pulse kill it while no red flash lives.
struct osyat : LaneProjectile {
    double sklicz = 0, animsk = 0;
    void create() override;
    const ProjectileRow& row() const override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
};

/// A mosquito of the swarm boss: swarms the zombie.
struct mosqp : LaneProjectile {
    const ProjectileRow& row() const override;
};

/// The tramp's can and the balloon's sandbag: tumble along the lane.
struct puszkaobj : LaneProjectile {
    const ProjectileRow& row() const override;

protected:
    void extras() override;
};
struct worekpiachobj : puszkaobj {
    const ProjectileRow& row() const override;
};

/// The drifter's mine: hops lanes as it comes.
struct minaaiobj : LaneProjectile {
    const ProjectileRow& row() const override;
};

/// The energy ball: hops lanes, crackles and electrifies the zombie.
struct kulaenerobj : LaneProjectile {
    double animp = 0, animp2 = 0, obranim = 0, sndlicz = 0;
    const ProjectileRow& row() const override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    void extras() override;
};

}  // namespace shambler
