/*
 * Gives three bosses their weapons, smoke and looks on top of the shared Boss rules. The balloon
 * keeps Boss::step() and adds its crew through extras(), while the jeep and the tank replace
 * step() and call the shared pieces in their own order. An attack runs over many steps: a roll
 * sets a field, later steps carry it on, and it must be cleared before the next attack can start.
 * The particle pointers are set in create(), which therefore has to run before the first step.
 */
#include "worlds/bosses/city.h"

#include <algorithm>

#include "worlds/projectiles/bombs.h"
#include "worlds/bosses/boss_looks.h"
#include "worlds/projectiles/shelling.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr LaneHopRow three_lanes{.three_lanes = true};

const BossRow jeep_boss{
    .lifen = 15000, .stalazn = 0.0288, .entry = Entry::walk, .entry_x = 840,
    .lanes = three_lanes, .flight = Flight::run,
    .pulse = {.d = 0.01, .hi = 0.9, .lo = 0.8, .start = 1}, .explosion = "wybuch1obj",
    .bar_from_y = 300, .body_first = false, .shadow_dx = 16, .shadow_dy = 22,
    .shadow_xscale = 9, .shadow_yscale = 8};

// The 300 for the bar is repeated as a literal in balonobj::draw(), which replaces Boss::draw()
// and does not read this row; change both together.
const BossRow balloon_boss{
    .lifen = 18000, .stalazn = 0.024, .entry = Entry::descend, .lanes = three_lanes,
    .roll = 100, .projectile = "worekpiachobj", .flight = Flight::fly, .pulse = no_pulse,
    .explosion = "wybuch1obj", .bar_from_y = 300};

// No lanes are given, so the tank keeps the default two, and no projectile, so Boss::attack()
// creates nothing for it: its shots come from salvo() and cannon().
const BossRow tank_boss{
    .lifen = 22000, .stalazn = 0.019636, .entry = Entry::walk, .entry_x = 850,
    .flight = Flight::run, .pulse = {.d = 0.01, .hi = 1, .lo = 0.95, .start = 1},
    .explosion = "wybuch2obj", .shadow_dx = 16, .shadow_dy = 22, .shadow_xscale = 9,
    .shadow_yscale = 8};

constexpr double charge_step = 3;    // the tank's green and blue fall by this a charging step

}  // namespace

// ---- the jeep ----

void jeepobj::create() {
    Boss::create();
    sprite_index = &spr("jeepspr");
    image_speed = 0.1;
    exhaust_ = &make_system(-(y + 73));
    debris_ = &make_system(-(y + 73));
}

const BossRow& jeepobj::row() const { return jeep_boss; }

void jeepobj::step() {
    // The depth follows y before the pause test, so the smoke keeps its layer in a paused step
    // too. At y 370 it is −443, against the −370 that Boss::create() gives the boss.
    exhaust_->set_depth(-(y + 73));
    if (debris_) debris_->set_depth(-(y + 73));
    emitter();
    if (!paused()) {
        // The loop is started only when the sound is not already playing; otherwise every step
        // would start another.
        if (!game().audio().is_playing("enginesnd")) start_loop("enginesnd", 1);
        losdym = irandom(5);
        if (losdym == 5) exhaust_->burst(exhaust_particle(game().assets()), x - 129, y, 1);
        if (global.life > 0 && flight_flag == 0) {
            granatlicz = irandom(200);
            if (granatlicz == 15 && on_lane()) spawn<granatobj>(x, y, depth);
            seriastrzalow();
        }
        move_and_take_spit();
    }
    wreck_and_settle();
}

// A burst of six bullets five steps apart: it starts only on a lane, goes on while hopping.
void jeepobj::seriastrzalow() {
    // cioslicz is both the roll and the running flag: it stays at 15 until the reset below. Five
    // additions of 0.2 bring plicz to 1, so the first bullet leaves in the 5th step, counting the
    // one of the roll, and the sixth in the 30th.
    if (cioslicz != 15 && on_lane()) cioslicz = irandom(100);
    if (cioslicz == 15 && wlicz < 6) {
        plicz += 0.2;
        if (plicz >= 1) {
            wlicz += 1;
            plicz = 0;
            create_named(*this, "pociskmaly2", x - 195, y - 98);
        }
    }
    if (wlicz >= 6) cioslicz = wlicz = plicz = 0;
}

void jeepobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("plicz", plicz);
    f("wlicz", wlicz);
    f("granatlicz", granatlicz);
    f("losdym", losdym);
}

// ---- the balloon ----

void balonobj::create() {
    Boss::create();
    sprite_index = &spr("koszspr");
    image_speed = 0;
    image_index = 0;
    // The system belongs to `owned`; flame_ only points at it and must not be deleted.
    flame_ = &owned.system(*this, -1000);
}

const BossRow& balonobj::row() const { return balloon_boss; }

void balonobj::extras() {
    g1rand = irandom(15);
    // The burner needs this 1 in 16 roll and then frame 1 out of three, so it flares about once in
    // 48 steps.
    if (g1rand == 4) {
        gost1anim = choose(0, 1, 2);
        if (gost1anim == 1) {
            flame_->set_depth(-1000);
            flame_->burst(flame_particle(), x, y - 260, 55);
        }
    }
    // The thrower's arm goes up with a throw and down when the lock frees the next.
    const bool ready = rzutlicz == 0;
    throw_from_above(*this, "butelkaobj", g2rand, rzutlicz);
    // The frame changes only when rzutlicz goes from 0 to another value (arm up) or back to 0 (arm
    // down); in other steps it holds.
    if (ready != (rzutlicz == 0)) gost2anim = ready ? 1 : 0;
    g3rand = irandom(15);
    if (g3rand == 4) gost3anim = choose(0, 1);
}

void balonobj::step() {
    Boss::step();
    // The bob changes pozycjay, not y, so the lane tests on exact y still hold. powzm is also the
    // field that size_pulse() hands to pulse_between(), so a size pulse in this row would share it
    // with the bob.
    if (!paused()) bob(pozycjay, powzm);
}

// The order makes the layers: basket frame 0, the crew, then frame 1 and the sandbags over them.
// The shadow stays on the ground at y + 16 and only its scale follows the bob: a pozycjay of 15
// gives 6, one of −15 gives 4.
void balonobj::draw() {
    auto& c = canvas();
    const double py = y + pozycjay;
    c.sprite(spr("koszspr"), 0, x, py);
    c.sprite(spr("gostek1spr"), gost1anim, x, py - 114);
    c.sprite(spr("dyszabalonspr"), 0, x, py - 70);
    const double shadow = 5 + pozycjay / 15;
    c.sprite(spr("cien"), 0, x, y + 16, shadow, shadow);
    c.sprite(spr("gostek3spr"), gost3anim, x - 84, py - 84);
    c.sprite(spr("gostek2spr"), gost2anim, x + 84, py - 84);
    c.sprite(spr("koszspr"), 1, x, py + 10);
    for (double dx : {-80.0, 0.0, 80.0}) c.sprite(spr("worekpiachspr"), 0, x + dx, py - 50);
    if (y < 300) return;
    podswietlenielinii(*this, y);
    pasekbossa();
}

void balonobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("gost1anim", gost1anim);
    f("gost2anim", gost2anim);
    f("gost3anim", gost3anim);
    f("g1rand", g1rand);
    f("g2rand", g2rand);
    f("g3rand", g3rand);
    f("rzutlicz", rzutlicz);
    f("pozycjay", pozycjay);
}

// ---- the tank ----

void czolgobj::create() {
    Boss::create();
    sprite_index = &spr("czolgspr");
    image_speed = 0.1;
    exhaust_ = &make_system(-(y * 100));
}

const BossRow& czolgobj::row() const { return tank_boss; }

void czolgobj::step() {
    // Unlike the jeep's, this exhaust also puffs while paused, because the pause test comes after
    // it.
    exhaust_->set_depth(-(y * 100));
    emitter();
    losdym = irandom(5);
    if (losdym == 5) exhaust_->burst(exhaust_particle(game().assets()), x - 170, y - 18, 1);
    if (paused()) return;
    if (!game().audio().is_playing("tanksnd")) start_loop("tanksnd", 1);
    // klatki, the frame that draw_body() shows, switches between 0 and 1 every five steps; the
    // first switch takes four, since klatlicz starts at 0.2.
    klatlicz += 0.2;
    if (klatlicz >= 1) {
        klatki += 1;
        klatlicz = 0;
        if (klatki >= 2) klatki = 0;
    }
    salvo();
    act();
    wreck_and_settle();
    // Comes after act(), so on_lane() sees the y that this step's hop has left.
    cannon();
}

// Two rockets, once the last shelling is over and a rocket of it has cleared the lock. The
// roll looks neither at the zombie nor at the flight: a fleeing tank may start one more.
void czolgobj::salvo() {
    // The reset needs flight_flag at 0. Once the tank flees, ostrzal stays at 1 after a salvo,
    // which is what limits it to one more.
    if (!exists<ostrzalobj1>() && !exists<ostrzalobj2>() && !exists<rakietaobj>() &&
        flight_flag == 0)
        ostrzal = 0;
    rakieta = irandom(150);
    if (rakieta == 100 && liczo == 0 && ostrzal == 0 && pozycjastartowa == 1) {
        ostrzal = 1;
        spawn<rakietaobj>(x + 50, y, depth);
        spawn<rakietaobj>(x + 20, y - 20, depth);
        liczo = 1;
    }
}

// The charge turns the tank red over 84 steps; loaded, it fires on the next lane it stands
// on. Its green and blue stop at 0 while it waits.
void czolgobj::cannon() {
    loswystrz = irandom(20);
    if (loswystrz == 10 && wystrzal == 0 && strzela == 0) wystrzal = 1;
    if (wystrzal == 1) {
        col1 = 255;
        // After 83 steps 255 has fallen to 6 and after 84 to 3, the first value to pass the test
        // for 5 below. wystrzal stays 1 until the shot, so the subtraction goes on while the tank
        // waits for a lane, and the max keeps the colour from going negative.
        col2 = std::max(0.0, col2 - charge_step);
        col3 = std::max(0.0, col3 - charge_step);
        if (col2 <= 5 && col3 <= 5) strzela = 1;
    }
    // Charging does not look at the flight, but firing does: a fleeing tank can turn red and never
    // shoots.
    if (strzela == 1 && on_lane() && flight_flag == 0) {
        create_named(*this, "pociskobj", x - 280, y - 118);
        col1 = col2 = col3 = 255;
        strzela = 0;
        wystrzal = 0;
    }
}

void czolgobj::draw_body() {
    canvas().sprite(*sprite_index, klatki, x, y, image_xscale, image_yscale, 0,
                    rt::make_colour(int(col1), int(col2), int(col3)), 1);
}

void czolgobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("liczo", liczo);
    f("ostrzal", ostrzal);
    f("rakieta", rakieta);
    f("wystrzal", wystrzal);
    f("strzela", strzela);
    f("loswystrz", loswystrz);
    f("col1", col1);
    f("col2", col2);
    f("col3", col3);
    f("imgx", image_xscale);
    f("imgy", image_yscale);
    f("klatlicz", klatlicz);
    f("klatki", klatki);
    f("losdym", losdym);
}

void register_city_bosses(rt::TypeRegistry& t) {
    // register_lab_bosses() also names Machine as a parent and does not add it itself, so it
    // relies on this entry.
    t.add_abstract<Machine, Boss>("Machine");
    t.add<jeepobj, Machine>("jeepobj");
    t.add<balonobj, Boss>("balonobj");
    t.add<czolgobj, Machine>("czolgobj");
}

}  // namespace shambler
