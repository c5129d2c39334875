/*
 * Runs the Road's four bosses. The mosquito, skunk and wasp hand Boss a row of numbers and add
 * only their own motion in extras(), plus a picture of their own where they have one. The deer
 * gives a row too but replaces the step: it rises, then drops and hops only while the zombie has
 * momentum, and both its flight and its death end in leave(). Wings is a frame counter that is
 * advanced in the step and read in the drawing.
 */
#include "worlds/bosses/road.h"

#include "worlds/bosses/boss_looks.h"
#include "platform/whole.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr double swarm_max = 12000;
constexpr double swarm_heal = 39;  // hit points a step while the zombie is swarmed

// In each row here lifen × stalazn is 432 (12000 × 0.036, 200 × 2.16), so a change to one needs
// the other changed with it to keep the full bar the same length.
const BossRow mosquito_boss{
    .lifen = swarm_max, .stalazn = 0.036, .entry = Entry::descend, .roll = 100,
    .projectile = "mosqp", .flight = Flight::fly,
    .pulse = {.d = 0.02, .hi = 1.1, .lo = 0.9, .start = 1}, .explosion = "wybuch1obj"};

const BossRow skunk_boss{
    .lifen = 10000, .stalazn = 0.0432, .entry = Entry::walk, .entry_x = 700, .roll = 100,
    .projectile = "gazobj", .flight = Flight::run,
    .pulse = {.d = 0.01, .hi = 0.7, .lo = 0.65, .start = 0.7}, .explosion = "wybuch1obj",
    .body_first = false, .shadow_dx = 16, .shadow_dy = 22, .shadow_xscale = 3,
    .shadow_yscale = 3};

const BossRow wasp_boss{
    .lifen = 8000, .stalazn = 0.054, .entry = Entry::descend, .roll = 100,
    .projectile = "osyat", .flight = Flight::fly,
    .pulse = {.d = 0.02, .hi = 1.1, .lo = 0.9, .start = 1}, .explosion = "wybuch1obj"};

// The deer keeps its own step; the row gives its hit points, bar, flight and its start at a
// fifth of its size (it never pulses).
const BossRow deer_boss{
    .lifen = 200, .stalazn = 2.16, .entry = Entry::leap, .flight = Flight::leaper,
    .pulse = {.d = 0, .hi = 0.2, .lo = 0.2, .start = 0.2}, .explosion = "wybuch1obj",
    .hit_popup = false, .depth_offset = 1, .bar_from_y = 300};

double zombie_momentum(const Obj& self) {
    const auto* z = self.find<zombieobj>();
    // No zombie counts as no momentum, so the deer then stands still.
    return z ? z->sumaklik : 0;
}

}  // namespace

void Wings::flap() {
    sklicz += 0.4;
    if (sklicz >= 1) {
        sklicz = 0;
        animsk += 1;
        if (animsk >= 2) animsk = 0;
    }
}

void Wings::describe(rt::Fields& f) {
    f("sklicz", sklicz);
    f("animsk", animsk);
}

// ---- the mosquito swarm ----

void mosqobj::create() {
    Boss::create();
    sprite_index = &spr("mosqspr");
    image_speed = 0;
    image_index = 0;
}

const BossRow& mosqobj::row() const { return mosquito_boss; }

// All the small mosquitoes share one frame, toggled between 0 and 1 every third step. The sway and
// the bob each need their own direction flag (`powzm2`, `powzm1`), because they turn at different
// times: ±50 sideways, −50 to 5 up and down.
void mosqobj::extras() {
    animk1 += 0.4;
    if (animk1 >= 1) {
        animk1 = 0;
        animk2 = 1 - animk2;
    }
    pulse_between(pozycjax, powzm2, 1, 50, -50);
    pulse_between(pozycjay, powzm1, 1, 5, -50);
    wings.flap();
}

void mosqobj::step() {
    Boss::step();
    const auto* z = find<zombieobj>();
    if (z && z->has(Status::swarmed)) {
        // The cap comes after the healing: 11990 + 39 gives 12029, which is cut to 12000.
        if (lifen <= swarm_max) lifen += swarm_heal;
        if (lifen > swarm_max) lifen = swarm_max;
    }
}

// Draw order is depth here: two small mosquitoes behind the big one, three in front, the wings
// over all. Opposite signs on `pozycjax` make them cross: at 50 the first two stand at x and x −
// 70, at −50 at x − 100 and x + 30.
void mosqobj::draw_body() {
    auto& c = canvas();
    const double imx = image_xscale;
    const auto& small = spr("mosqmspr");
    auto mosquito = [&](double px, double py) { c.sprite(small, animk2, px, py, imx, imx); };
    mosquito(x - 50 + pozycjax, y - pozycjay - 60);
    mosquito(x - 20 - pozycjax, y + pozycjay - 115);
    c.sprite(spr("mosqspr"), 0, x, y + pozycjay, imx, imx);
    mosquito(x - pozycjax, y + pozycjay - 100);
    mosquito(x + 20 + pozycjax, y - pozycjay - 95);
    mosquito(x + 50 + pozycjax, y + pozycjay - 150);
    c.sprite(spr("skrzspr"), wings.animsk, x, y - 120 + pozycjay, 1, 1, 0, rt::c_white, 0.9);
}

void mosqobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("imx", image_xscale);
    f("animk1", animk1);
    f("animk2", animk2);
    f("pozycjax", pozycjax);
    f("powzm2", powzm2);
    f("pozycjay", pozycjay);
    f("powzm1", powzm1);
    wings.describe(f);
}

// ---- the skunk ----

void skunksobj::create() {
    Boss::create();
    sprite_index = &spr("skunksspr");
    image_speed = 0.1;
}

const BossRow& skunksobj::row() const { return skunk_boss; }

// A harmless cloud every fifth unpaused step, walking in, standing or fleeing.
void skunksobj::extras() {
    gazprod += 0.2;
    if (gazprod >= 1) {
        create_named(*this, "gazobj2", x + irandom_range(-100, 100), y);
        gazprod = 0;
    }
}

void skunksobj::describe(rt::Fields& f) {
    Boss::describe(f);
    f("gazprod", gazprod);
}

// ---- the wasp ----

void osaboss::create() {
    Boss::create();
    sprite_index = &spr("osabossspr");
    image_speed = 0.2;
}

const BossRow& osaboss::row() const { return wasp_boss; }

// The wings come first so that the body covers their roots.
void osaboss::draw_body() {
    canvas().sprite(spr("skrzspr"), wings.animsk, x, y - 120, 1, 1, 0, rt::c_white, 0.9);
    draw_self();
}

void osaboss::describe(rt::Fields& f) {
    Boss::describe(f);
    wings.describe(f);
}

// ---- the deer ----

void sarenobj1::create() {
    Boss::create();
    sprite_index = &spr("sarenspr");
    image_speed = 0;
    image_index = 0;
    depth = -y;
    owned.system(*this, -1900).burst(splash_particle(game().assets()), x, y, 95);
    dust_ = &owned.system(*this, -1900);
}

const BossRow& sarenobj1::row() const { return deer_boss; }

// Rising and flapping ignore the pause, and the step that reaches y 50 already runs the second
// part. Spit is tested even while the deer stands, but not during flight.
void sarenobj1::step() {
    if (wyskakuje == 0) {
        if (y > 50) y -= 10;
        if (y <= 50) wyskakuje = 1;
    }
    wings.flap();
    if (wyskakuje == 1) {
        if (global.life > 0 && flight_flag == 0 && !paused()) {
            if (zombie_momentum(*this) > 0) walk();
            depth = -y - 1;
            spit_test();  // no popup, no gene
        }
        // Outside the pause test, so a deer already fleeing keeps moving while paused. It keeps
        // its y, even between lanes.
        check_flight();
        if (flight_flag == 1) {
            x += 10;
            if (x >= 1000) leave(false);
        }
        // leave(false) may have run just above; without the live() test a fleeing deer with no hit
        // points would leave twice.
        if (live() && lifen <= 0) leave(true);
    }
    if (zombie_momentum(*this) <= 0) {
        image_speed = 0;
        image_index = 7;
    } else {
        image_speed = 0.3;
    }
}

// It advances only while the zombie walks: droppings, then the drop or the lane hops.
void sarenobj1::walk() {
    droppings();
    if (pozycjastartowa == 0) drop();
    else hop_lanes();
}

// Ten rolls of 2 build a dropping; the second of a pair follows ten walking steps later.
void sarenobj1::droppings() {
    // The roll is 0 to 8, so 2 comes up once in nine. It is not repeated while `kupalicz2` is 1,
    // which keeps the 2 in place and makes the second dropping follow without luck.
    if (kupalicz2 == 0) cioslicz = irandom(8);
    if (cioslicz != 2) return;
    kupalicz1 += 0.5;
    if (kupalicz1 >= 5 && kupalicz2 < 5) {
        create_named(*this, "kupaobj", x, y);
        kupalicz1 = 0;
        kupalicz2 += 1;
        if (kupalicz2 >= 2) kupalicz2 = 0;
    }
}

// Down onto the middle lane, growing to full size; it lands wherever it was placed.
void sarenobj1::drop() {
    // From y 50 the fall takes 32 walking steps, while the scale passes 1 after 27 (0.2 + 27 ×
    // 0.03 = 1.01); landing sets it to exactly 1.
    if (image_xscale < 1) image_xscale = image_yscale = image_xscale + 0.03;
    y += 10;
    if (y >= 370) {
        y = 370;
        image_xscale = image_yscale = 1;
        pozycjastartowa = 1;
    }
}

// Its own three-lane rule: a hop starts only between the two droppings of a pair.
void sarenobj1::hop_lanes() {
    auto& h = hop;
    h.liczpoz += 1;
    if (h.liczpoz > 240) h.liczpoz = 0;
    if (kupalicz2 > 0) {
        if (y == 370 && h.liczpoz == choose(60, 120, 240)) h.zmianapozycji = choose(1, 3);
        else if (y == 440 && h.liczpoz == choose(60, 120, 240)) h.zmianapozycji = 2;
        else if (y == 300 && h.liczpoz == choose(60, 120, 240)) h.zmianapozycji = 4;
    }
    // State 1 leads to lane 440, 3 to 300, and both 2 and 4 back to 370.
    const int state = int(h.zmianapozycji);
    if (state == 0) return;
    const double target = state == 1 ? 440 : state == 3 ? 300 : 370;
    y += y < target ? 2 : -2;
    // Exact equality works because lanes are 70 apart and a step is 2, so a hop takes 35 walking
    // steps. Another speed must divide 70, or the deer would swing around the lane and never
    // arrive.
    if (y == target) {
        h.zmianapozycji = 0;
        h.liczpoz = 0;
    }
}

// Nothing counted the deer in, so it gives nothing back; its splash and dust play out.
void sarenobj1::leave(bool died) {
    if (died) {
        create_named(*this, "wybuch1obj", x, y);
        // Must come before the loop below, which hands this system over.
        dust_->burst(dust_particle(), x, y - 20, 55);
    }
    while (!owned.systems().empty()) owned.leave_behind(*this, *owned.systems().front());
    destroy();
}

void sarenobj1::draw() {
    auto& c = canvas();
    c.sprite(spr("skrzspr"), wings.animsk, x - 15, y - 90, 1, 1, 0, rt::c_white, 0.9);
    draw_self();
    // Above the top lane, in the rise and early drop, there is no ground to shade and no bar.
    if (y < 300) return;
    c.sprite(spr("cien"), 0, x, y + 16, 2, 2, 0, rt::c_white, 1);
    podswietlenielinii(*this, y);
    c.sprite(spr("tlohp"), 0, x, y, 0.25, 0.25);
    const int fill = std::max(0, rt::to_int(lifen * stalazn));
    if (fill > 0)
        c.sprite_part(spr("zycie"), image_index, 0, 0, fill, 57, x - 50, y - 5, 0.25, 0.25);
}

void sarenobj1::describe(rt::Fields& f) {
    Boss::describe(f);
    f("wyskakuje", wyskakuje);
    f("kupalicz1", kupalicz1);
    f("kupalicz2", kupalicz2);
    wings.describe(f);
}

void register_road_bosses(rt::TypeRegistry& t) {
    t.add<mosqobj, Boss>("mosqobj");
    t.add<skunksobj, Boss>("skunksobj");
    t.add<osaboss, Boss>("osaboss");
    t.add<sarenobj1, Boss>("sarenobj1");
}

}  // namespace shambler
