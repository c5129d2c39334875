#include "worlds/bosses/lab.h"

#include "core/feedback.h"
#include "worlds/projectiles/bombs.h"
#include "worlds/bosses/boss_looks.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr LaneHopRow three_lanes{.three_lanes = true};

const BossRow drifter_boss{
    .lifen = 3000, .stalazn = 0.144, .entry = Entry::descend, .lanes = three_lanes,
    .roll = 100, .projectile = "minaaiobj", .flight = Flight::fly, .pulse = no_pulse,
    .explosion = "wybuch1obj", .bar_from_y = 300};

const BossRow robot_boss{
    .lifen = 5000, .stalazn = 0.0864, .entry = Entry::walk, .entry_x = 840,
    .lanes = three_lanes, .flight = Flight::run,
    .pulse = {.d = 0.01, .hi = 0.9, .lo = 0.8, .start = 1}, .explosion = "wybuch1obj",
    .bar_from_y = 300, .body_first = false, .shadow_dx = 16, .shadow_dy = 22,
    .shadow_xscale = 9, .shadow_yscale = 8};

const BossRow catherbot_boss{
    .lifen = 6000, .stalazn = 0.072, .entry = Entry::walk, .entry_x = 840,
    .lanes = three_lanes, .flight = Flight::run,
    .pulse = {.d = 0.01, .hi = 0.9, .lo = 0.8, .start = 1}, .explosion = "wybuch1obj",
    .bar_from_y = 300, .body_first = false, .shadow_dx = 16, .shadow_dy = 22,
    .shadow_xscale = 9, .shadow_yscale = 8};

// The electric hum that the energy ball plays once (`kulaenerobj`).
constexpr const char* hum = "electricsnd";
constexpr double shield_charge = 190;  // the shield comes up in the 190th step of a charge
constexpr double ball_charge = 120;    // the ball leaves in the 120th step of a charge
constexpr double beam_steps = 90;      // a beam ends once its timer passes this

// A spark of a charge, somewhere round the boss or at the view's left or top edge.
void charging_spark(Boss& b) {
    const double sx = b.choose(b.x - 200, b.x - 150, b.x - 100, 0, b.x + 100, b.x + 150,
                               b.x + 200);
    const double sy = b.choose(b.y - 200, b.y - 150, b.y - 100, 0, b.y + 100, b.y + 150,
                               b.y + 200);
    b.spawn<ladowanieobj>(sx, sy, b.depth);
}

}  // namespace

// ---- the drifter ----

void drifterobj::create() {
    Boss::create();
    sprite_index = &spr("drifterspr");
    image_speed = 0;
    thruster_ = &make_system(-600);
}

const BossRow& drifterobj::row() const { return drifter_boss; }

void drifterobj::step() {
    emitter();
    Boss::step();
    if (!paused()) bob(pozycjay, powzm);
}

void drifterobj::extras() {
    charge_shield();
    g1rand = irandom(15);
    if (g1rand == 4) thruster_->burst(thruster_particle(game().assets()), x, y, 1);
    throw_from_above(*this, "pocenerobj", g2rand, rzutlicz);
}

// A roll of 1 in 251 at its place starts a charge: 189 steps of sparks and the charging
// sound, then the shield, which flickers while it is up. A fleeing drifter still charges.
void drifterobj::charge_shield() {
    if (timerladuje == 0 && tarczaakt == 0 && pozycjastartowa == 1) ladujetarcz = irandom(250);
    if (ladujetarcz == 100 && tarczaakt == 0) timerladuje += 1;
    if (timerladuje >= 1 && timerladuje < shield_charge) {
        if (liczsnd == 0) {
            start_loop("loadingshieldsnd", 1);
            liczsnd = 1;
        }
        charging_spark(*this);
    }
    if (timerladuje >= shield_charge) {
        stop_loop();
        liczsnd = 0;
        tarczaflik = random_range(0.2, 1);
        tarczaakt = 1;
    }
}

// The shield swallows one spit whole: an energy burst, no damage and no flash, though the
// popup still shows the damage the spit carried.
void drifterobj::spit_test() {
    if (tarczaakt == 0) {
        Boss::spit_test();
        return;
    }
    if (!meets_spit(*this)) return;
    hit_popup();
    destroy_spits(*this);
    create_named(*this, "wybuchenerobj", x, y);
    timerladuje = 0;
    tarczaakt = 0;
}

void drifterobj::draw() {
    auto& c = canvas();
    const double shadow = 5 + pozycjay / 15;
    c.sprite(spr("cien"), 0, x, y + 16, shadow, shadow);
    c.sprite(*sprite_index, 0, x, y + pozycjay, 1.5, 1.5);
    if (tarczaakt == 1)
        c.sprite(spr("tarczaspr"), 0, x - 80, y - 50 + pozycjay, 1, 1, 0, rt::c_white, tarczaflik);
    if (y < 300) return;
    podswietlenielinii(*this, y);
    pasekbossa();
}

void drifterobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("rzutlicz", rzutlicz);
    f("g1rand", g1rand);
    f("g2rand", g2rand);
    f("ladujetarcz", ladujetarcz);
    f("timerladuje", timerladuje);
    f("tarczaakt", tarczaakt);
    f("tarczaflik", tarczaflik);
    f("liczsnd", liczsnd);
    f("pozycjay", pozycjay);
}

// ---- the hover robots ----

void HoverBot::create() {
    Boss::create();
    image_speed = 0.1;
    thruster_ = &make_system(-(y + 73));
    debris_ = &make_system(-(y + 73));
}

void HoverBot::step() {
    thruster_->set_depth(-(y + 73));
    if (debris_) debris_->set_depth(-(y + 73));
    if (paused()) return;
    charge();
    losdym = irandom(5);
    if (losdym == 3) thruster_->burst(thruster_particle(game().assets()), x, y, 1);
    if (global.life > 0 && flight_flag == 0) {
        granatlicz = irandom(200);
        if (granatlicz == 15 && on_lane()) spawn<pocenerobj>(x, y, depth);
    }
    emitter();
    weapon();
    move_and_take_spit();
    wreck_and_settle();
}

void HoverBot::describe(rt::Fields& f) {
    Boss::describe(f);
    f("granatlicz", granatlicz);
    f("losdym", losdym);
}

// ---- the laser robot ----

void robotdobj::create() {
    HoverBot::create();
    sprite_index = &spr("robotdspr");
}

const BossRow& robotdobj::row() const { return robot_boss; }

// Twin beams for 91 steps with the hum, started on a lane with a chance of 1 in 101, made
// again whenever both are gone. A fleeing robot ends its beam and raises none.
void robotdobj::weapon() {
    if (flight_flag == 1) {
        if (cioslicz == 15) end_beam();
        return;
    }
    if (global.life <= 0) return;
    if (cioslicz != 15 && on_lane() && laserlicz == 0) cioslicz = irandom(100);
    if (cioslicz != 15) return;
    if (liczsnd == 0) {
        start_loop(hum, 0);
        liczsnd = 1;
    }
    laserlicz += 1;
    if (!first_named(game(), "laserobj1") && !first_named(game(), "laserobj2")) {
        create_named(*this, "laserobj1", x - 155, y - 65);
        create_named(*this, "laserobj2", x - 175, y - 85);
    }
    if (laserlicz > beam_steps) end_beam();
}

void robotdobj::end_beam() {
    stop_loop();
    liczsnd = 0;
    laserlicz = 0;
    cioslicz = 0;
}

// A hit that brings the white flash also silences the beam's hum for the rest of the beam.
void robotdobj::spit_test() {
    if (meets_spit(*this) && !exists<zaslonaobjw>()) stop_loop();
    Boss::spit_test();
}

void robotdobj::describe(rt::Fields& f) {
    HoverBot::describe(f);
    f("laserlicz", laserlicz);
    f("liczsnd", liczsnd);
}

// ---- catherbot ----

void catherbotobj::create() {
    HoverBot::create();
    sprite_index = &spr("catherbotspr");
}

const BossRow& catherbotobj::row() const { return catherbot_boss; }

// A roll of 1 in 101 at its place starts a charge of 119 steps of sparks; the ball leaves in
// the 120th unless one is still on screen. It goes on while the robot flees.
void catherbotobj::charge() {
    if (timerladuje == 0 && pozycjastartowa == 1) ladujetarcz = irandom(100);
    if (ladujetarcz == 50) timerladuje += 1;
    if (timerladuje >= 1 && timerladuje < ball_charge) charging_spark(*this);
    if (timerladuje >= ball_charge) {
        if (!first_named(game(), "kulaenerobj")) create_named(*this, "kulaenerobj", x - 165, y);
        timerladuje = 0;
    }
}

void catherbotobj::on_removed() {
    if (game().audio().has_sound(hum)) game().audio().stop(hum);
}

void catherbotobj::describe(rt::Fields& f) {
    HoverBot::describe(f);
    f("ladujetarcz", ladujetarcz);
    f("timerladuje", timerladuje);
}

// ---- the charging spark ----

void ladowanieobj::create() {
    sprite_index = &spr("geny");
    image_speed = 0;
    depth = 0;
    speedr = irandom_range(15, 25);
    obrrand = choose(1, 2);
}

// Paused or not: towards catherbot, then towards the drifter, which decides when both live.
void ladowanieobj::step() {
    bool any = false;
    auto home = [&](const Obj& boss, bool touching) {
        any = true;
        depth = boss.depth;
        move_towards_point(boss.x, boss.y, speedr);
        if (touching) destroy();
    };
    if (auto* c = find<catherbotobj>()) home(*c, place_meeting<catherbotobj>(x, y));
    if (auto* d = find<drifterobj>()) home(*d, place_meeting<drifterobj>(x, y));
    if (!any) destroy();
}

void ladowanieobj::draw() {
    canvas().sprite(*sprite_index, 0, x, y, obrrand, obrrand, 0, rt::make_colour(29, 195, 255), 1);
}

void ladowanieobj::describe(rt::Fields& f) {
    f("speedr", speedr);
    f("obrrand", obrrand);
}

void register_lab_bosses(rt::TypeRegistry& t) {
    t.add<drifterobj, Machine>("drifterobj");
    t.add_abstract<HoverBot, Machine>("HoverBot");
    t.add<robotdobj, HoverBot>("robotdobj");
    t.add<catherbotobj, HoverBot>("catherbotobj");
    t.add<ladowanieobj>("ladowanieobj");
}

}  // namespace shambler
