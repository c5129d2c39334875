/*
 * Sets up three bosses that differ mostly in data: each create() runs Boss::create() and then puts
 * its own sprite and animation speed in place, and each row() hands the shared boss code a
 * constant table of life, entry, attack and pulse. The bat also varies the bound of its attack
 * roll by room. The crab replaces the step and the entry: it rises first, and only then acts and
 * drops onto its lane.
 */
#include "worlds/bosses/sewers.h"

#include "worlds/worlds.h"

namespace shambler {

namespace {

const BossRow bat_boss{
    .lifen = 1000, .stalazn = 0.432, .entry = Entry::descend, .roll = 300,
    .projectile = "ataknietboss", .flight = Flight::fly,
    .pulse = {.d = 0.02, .hi = 1.1, .lo = 0.9, .start = 1}, .explosion = "wybuch1obj",
    .gene_per_hit = true};

const BossRow rat_boss{
    .lifen = 1700, .stalazn = 0.25411, .entry = Entry::walk, .entry_x = 700, .roll = 100,
    .projectile = "gazobj", .flight = Flight::run,
    .pulse = {.d = 0.01, .hi = 0.7, .lo = 0.65, .start = 0.7}, .explosion = "wybuch2obj",
    .genes_at_death = 5, .gene_per_hit = true, .body_first = false,
    .shadow_dx = 16, .shadow_dy = 22, .shadow_xscale = 9, .shadow_yscale = 8};

const BossRow crab_boss{
    .lifen = 2500, .stalazn = 0.172, .entry = Entry::leap, .roll = 100,
    .projectile = "blopobj", .flight = Flight::leaper,
    .pulse = {.d = 0.02, .hi = 1.1, .lo = 0.9, .start = 0.5}, .explosion = "wybuch1obj",
    .gene_per_hit = true, .depth_offset = 1};

}  // namespace

// ---- the bat ----

void nietoperbossobj::create() {
    Boss::create();
    sprite_index = &spr("nietoperbossspr");
    image_speed = 0.2;
}

const BossRow& nietoperbossobj::row() const { return bat_boss; }

// It attacks less often in the first room it comes to.
double nietoperbossobj::roll_bound() const {
    return game().room_name() == "poziom2" ? 500 : bat_boss.roll;
}

// ---- the rat ----

void szczurbossobj::create() {
    Boss::create();
    sprite_index = &spr("szczurbossspr");
    image_speed = 0.1;
}

const BossRow& szczurbossobj::row() const { return rat_boss; }

// ---- the crab ----

void krabobj::create() {
    Boss::create();
    sprite_index = &spr("krabspr");
    image_speed = 0.25;
    wyskakuje = 0;
    // The splash of the leap out of the canal.
    static const rt::ParticleType splash{.size = {0.1, 0.3, 0.01},
                                         .xscale = 0.4,
                                         .yscale = 0.4,
                                         .colour = rt::ParticleColour::one(rt::make_colour(95, 96, 24)),
                                         .alpha = rt::ParticleAlpha::two(1, 0.8),
                                         .blend = rt::Blend::add,
                                         .speed = {6, 9},
                                         .direction = {30, 150},
                                         .gravity = 0.2,
                                         .gravity_direction = 270,
                                         .relative = true,
                                         .life_min = 60,
                                         .life_max = 90};
    owned.system(*this, -1900).burst(splash, x, y, 95);
}

const BossRow& krabobj::row() const { return crab_boss; }

void krabobj::step() {
    if (wyskakuje == 0) {
        // Ten pixels a step until y is 50 or less: from 70 it goes to 60 and returns, then to 50,
        // and in that same step it sets the flag and acts. With wyskakuje at 1 this block is
        // skipped, so the later drop below 50 does not send it up again.
        if (y > 50) y -= 10;
        if (y > 50) return;  // out of reach while it rises
        wyskakuje = 1;
    }
    if (!paused()) act();
    settle();
}

void krabobj::enter() {
    // Landing is an exact test, so y has to reach 370 in whole tens; from 50 that takes 32 steps.
    if (y != 370) {
        if (image_xscale < 1) image_xscale = image_yscale = image_xscale + 0.03;
        y += 10;
    }
    if (y == 370) {
        // Growing by 0.03 can end a little above 1, as from 0.99 to 1.02, so the landing sets the
        // scale to exactly 1.
        image_xscale = image_yscale = 1;
        pozycjastartowa = 1;
    }
}

void krabobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("wyskakuje", wyskakuje);
}

void register_bosses(rt::TypeRegistry& t) {
    t.add_abstract<Boss>("Boss");
    t.add<nietoperbossobj, Boss>("nietoperbossobj");
    t.add<szczurbossobj, Boss>("szczurbossobj");
    t.add<krabobj, Boss>("krabobj");
}

}  // namespace shambler
