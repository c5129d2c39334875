/*
 * Moves the throwers through coming in, standing and one of two exits, with a roll for an attack
 * on the way. odlatuje2 sends a thrower off to the left when its time is up, and ucieka sends it
 * fleeing to the right. Each is set only while the other is 0, so the first one to be set decides
 * the exit. The robot replaces the single throw with a burst and adds a jet and a sound to
 * silence.
 */
#include "worlds/enemies/throwers.h"

#include "worlds/worlds.h"

namespace shambler {

namespace {

// Arrival is tested with x == stand_x, so a thrower has to start an even distance to the right of
// it: 704, 702, 700 arrives, while 701 would go to 699 and never count as standing.
constexpr double stand_x = 700;        // where a thrower stops coming in
constexpr double come_in_speed = 2;
// From 700 the flight takes 100 steps, as 700 + 100 * 7 = 1400. Leaving to the left takes 60, as
// 700 - 60 * 15 = -200.
constexpr double flight_speed = 7, flight_end_x = 1400;
constexpr double leave_speed = 15, leave_end_x = -200;

const ThrowerRow squirrel_row{
    .sprite = "wiewiorspr",
    .mask = "wiewiormaska",
    .frame_speed = 0,
    .scale = 1,
    .projectile = "orzechobj",
    .caption = {{"BOOM!", "KPOW!", "POW!!!"}},
    .wobble = {.d = 0.01, .hi = 1, .lo = 0.9, .e = 2, .ahi = 20, .alo = -20},
};

const ThrowerRow bum_row{
    .sprite = "menelspr",
    .mask = "menelmaska",
    .frame_speed = 0.2,
    .scale = 1.3,
    .projectile = "puszkaobj",
    .caption = {{"BOOM!", "KPOW!", "POW!!!"}},
    .wobble = {.d = 0.01, .hi = 1.3, .lo = 1.2, .e = 0.5, .ahi = 5, .alo = -5},
};

const ThrowerRow robot_row{
    .sprite = "robotmspr",
    .mask = "robotmmaska",
    .frame_speed = 0.2,
    .scale = 1.3,
    .caption = {{"BOOM!", "KPOW!"}},
    .wobble = {.d = 0.01, .hi = 1.3, .lo = 1.2, .e = 0.5, .ahi = 5, .alo = -5},
};

// The robot's burst: a bolt every 4 steps, 15 of them.
constexpr Burst bolts{.every = 4, .shots = 15};
// A robot standing at x 700 fires from x 645, 50 above its own y.
constexpr double bolt_dx = -55, bolt_dy = -50;

constexpr const char* robot_hum = "electricsnd2";

}  // namespace

// ---- the family ----

void Thrower::create() {
    const ThrowerRow& r = row();
    sprite_index = &spr(r.sprite);
    mask_index = &spr(r.mask);
    image_speed = r.frame_speed;
    image_xscale = image_yscale = r.scale;
    losgen = 1 + irandom(1);
    // The stay is 720 or 1800 unpaused steps. It is counted from the first step, so coming in uses
    // up part of it.
    czaspozostania = choose(720, 1800);
    depth = -y;
}

void Thrower::take_flight() {
    napiskomiksowy(*this, row().caption);
    white_flash(*this);
    destroy_spits(*this);
    ucieka = 1;
    create_named(*this, "wybuch2obj", x, y);
    // losgen is 1 or 2, so about half the throwers drop a gene.
    if (losgen == 1) drop_gene(*this, x, y);
    hush();
}

// A row without a projectile, like the robot's, needs its own attack() so that this one is never
// reached.
void Thrower::attack() {
    cioslicz = irandom(100);
    if (cioslicz == 15) create_named(*this, row().projectile, x, y);
}

// A thrower that has left play stops there: nothing of a later outcome follows its exit.
void Thrower::step() {
    // This test runs even while paused; the live() test on the next line then ends the step for a
    // thrower that gave way.
    if (lane_duplicate_near(*this)) leave_play(*this);
    if (paused() || !live()) return;
    if (ucieka == 0) {
        czaspozostania -= 1;
        if (czaspozostania <= 0) odlatuje2 = 1;
    }
    extras();
    // Standing is not asked for here, so a thrower may attack while it comes in or leaves to the
    // left.
    if (global.life > 0 && ucieka == 0) attack();
    if (pozycjastartowa == 0 && x >= stand_x) {
        x -= come_in_speed;
        if (x == stand_x) pozycjastartowa = 1;
    }
    depth = -y;
    // A fleeing thrower is past hurting: spit flies through it and it drops nothing more.
    if (odlatuje2 == 0 && ucieka == 0 && (meets_spit(*this) || explosion_pulse(*this)))
        take_flight();
    if (lane_duplicate_far(*this)) {
        leave_play(*this);
        hush();
        return;
    }
    const auto* z = find<zombieobj>();
    // The zombie's death starts the same flight, but without caption, effect or gene. ucieka is
    // not tested, so hush() repeats each step while this holds. A thrower already leaving to the
    // left keeps its course.
    if ((global.life <= 0 || (z && z->brzycia == 0)) && odlatuje2 == 0) {
        ucieka = 1;
        hush();
    }
    if (ucieka == 1 && odlatuje2 == 0) {
        x += flight_speed;
        if (x >= flight_end_x) {
            leave_play(*this);
            hush();
            return;
        }
    }
    if (odlatuje2 == 1 && ucieka == 0) {
        x -= leave_speed;
        if (x <= leave_end_x) {
            leave_play(*this);
            return;
        }
    }
    kolysanie(*this, row().wobble, powzm, obzm);
}

void Thrower::draw() {
    shadow_and_highlight(*this, 22, 3);
    draw_self();
}

void Thrower::describe(rt::Fields& f) {
    f("losgen", losgen);
    f("czaspozostania", czaspozostania);
    f("pozycjastartowa", pozycjastartowa);
    f("odlatuje2", odlatuje2);
    f("ucieka", ucieka);
    f("cioslicz", cioslicz);
    f("powzm", powzm);
    f("obzm", obzm);
}

// ---- the members ----

const ThrowerRow& wiewiorobj::row() const { return squirrel_row; }
const ThrowerRow& menelobj::row() const { return bum_row; }
const ThrowerRow& robotmobj::row() const { return robot_row; }

void robotmobj::create() {
    Thrower::create();
    jpart1_ = {.sprite = game().assets().find_sprite("jetczastkaspr"),
               .size = {2, 2, -0.09},
               .xscale = 2,
               .yscale = 2,
               .alpha = rt::ParticleAlpha::two(1, 0),
               .speed = {5, 5},
               .direction = {270, 270},
               .orientation = {0, 10},
               .life_min = 5,
               .life_max = 8};
    // owned holds the particle system and jsname1_ only points to it. step() uses the pointer
    // untested, so create() has to run first.
    jsname1_ = &owned.system(*this, -y);
}

void robotmobj::step() {
    // Set before the shared step, which returns early while paused, so the jet's depth follows y
    // even then.
    jsname1_->set_depth(-y);
    Thrower::step();
}

void robotmobj::extras() {
    // A roll of 0 to 5, so about one unpaused step in six gives a puff, in flight as well.
    losdym = irandom(5);
    if (losdym == 3) jsname1_->burst(jpart1_, x, y, 1);
}

// A burst starts on a roll of 15 once the robot stands; it runs to its 15th bolt unless the
// robot flees, which stops the attack.
void robotmobj::attack() {
    if (burst_step(*this, bolts, cioslicz, laserlicz, laserlicz2, pozycjastartowa == 1))
        create_named(*this, "laserobj3", x + bolt_dx, y + bolt_dy);
}

void robotmobj::hush() {
    if (game().audio().has_sound(robot_hum)) game().audio().stop(robot_hum);
}

void robotmobj::describe(rt::Fields& f) {
    Thrower::describe(f);
    f("laserlicz", laserlicz);
    f("laserlicz2", laserlicz2);
    f("losdym", losdym);
}

void register_throwers(rt::TypeRegistry& t) {
    t.add_abstract<Thrower>("Thrower");
    t.add<wiewiorobj, Thrower>("wiewiorobj");
    t.add<menelobj, Thrower>("menelobj");
    t.add<robotmobj, Thrower>("robotmobj");
}

}  // namespace shambler
