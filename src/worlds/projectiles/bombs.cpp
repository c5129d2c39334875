#include "worlds/projectiles/bombs.h"

#include <cmath>

#include "worlds/bosses/boss_looks.h"
#include "worlds/bosses/road.h"
#include "worlds/scenery/scroll.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr double landing_window = 7;
// Removed at x ≤ −100, also while paused.
constexpr Leave off_left{.x = -100, .at = true, .paused_too = true};

// A bomb's contact: 20 − 0.2 × Harder Skin, a tenth of the brains, 2 momentum, a fire
// explosion; it hurts only when no red flash lives (else it rolls on, spent).
constexpr ContactRow bomb_contact{.B = 20, .k = 0.2, .cut1 = 10,
                                  .brains_popup = BrainsPopup::after,
                                  .damage_popup = DamagePopup::hud, .momentum = 2,
                                  .grace = Grace::a, .effects = {"wybuch1obj"}};

ContactRow with(ContactRow r, BrainsPopup p) {
    r.brains_popup = p;
    return r;
}
ContactRow burning(ContactRow r) {
    r.status = StatusHit{Status::burning, true};
    return r;
}

const ProjectileRow grenade_row{.contact = with(bomb_contact, BrainsPopup::before),
                                .leave = off_left};
const ProjectileRow bottle_row{.contact = burning(bomb_contact), .leave = off_left};
const ProjectileRow energy_bomb_row{.contact = bomb_contact, .leave = off_left};

// Droppings smoke the zombie a little, through the Shield; they never flash, and within a
// red flash they lie spent.
const ProjectileRow droppings_row{
    .depth_offset = 1,
    .contact = {.B = 2, .k = 0.02, .cut1 = 500, .damage_popup = DamagePopup::none,
                .momentum = 2, .status = StatusHit{Status::smoked, true},
                .grace = Grace::a_quiet},
    .shield = {.tested = false},
    .pulse = PulseRule::ignored,
    .leave = Leave{.x = -100, .paused_too = true}};

constexpr Scroll droppings_scroll{.a = 1, .k = 1, .c = 13};

}  // namespace

// ---- the arc ----

void ArcBomb::create() {
    LaneProjectile::create();
    predkosc = 10;
    pozwyj = choose(300, 370, 440);
    depth = -5000;
    image_index = 1;
    image_speed = 0;
    image_xscale = image_yscale = 0.99;
}

void ArcBomb::move() {
    x -= 2;
    y -= predkosc;
    predkosc -= 0.2;
    if (predkosc < 0 && std::fabs(y - pozwyj) <= landing_window) {
        predkosc = 0;
        y = pozwyj;
        x -= 15;
    }
    depth = -y;
}

void ArcBomb::extras() {
    if (spins_while_paused() || !paused()) image_angle += 22;
}

void ArcBomb::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("predkosc", predkosc);
    f("pozwyj", pozwyj);
}

// ---- the members ----

void granatobj::create() {
    ArcBomb::create();
    sprite_index = &spr("granatspr");
}

const ProjectileRow& granatobj::row() const { return grenade_row; }

void butelkaobj::create() {
    ArcBomb::create();
    sprite_index = &spr("butelkaspr");
    trail_ = &owned.system(*this, -2000);
}

const ProjectileRow& butelkaobj::row() const { return bottle_row; }

void butelkaobj::extras() {
    ArcBomb::extras();
    if (trail_) trail_->burst(bottle_flame(), x, y, 1);
}

void butelkaobj::on_shielded() {
    owned.leave_behind(*this, *trail_);
    trail_ = nullptr;
}

// A hurting hit takes its flames with it.
void butelkaobj::on_hurt() { trail_ = nullptr; }

void butelkaobj::step() {
    const bool pulse = !paused() && explosion_pulse(*this);
    ArcBomb::step();
    // Gone by the pulse (also when spent in this step): its flames live out their life.
    if (!live() && trail_ && pulse) {
        owned.leave_behind(*this, *trail_);
        trail_ = nullptr;
    }
}

void pocenerobj::create() {
    ArcBomb::create();
    sprite_index = &spr("pocenerspr");
    image_speed = 0.2;
    image_xscale = image_yscale = 1;
}

const ProjectileRow& pocenerobj::row() const { return energy_bomb_row; }

// ---- the droppings ----

void kupaobj::create() {
    LaneProjectile::create();
    sprite_index = &spr("kupaspr");
    image_speed = 0;
}

const ProjectileRow& kupaobj::row() const { return droppings_row; }

// They come at the walking zombie 1 px a step faster than its momentum, 13 at most.
void kupaobj::move() {
    const auto* z = find<zombieobj>();
    set_hspeed(przewijanie(droppings_scroll, z ? z->sumaklik : 0, false));
}

void kupaobj::extras() {
    if (paused()) set_hspeed(0);
}

// ---- the clouds ----

void gazobj2::create() {
    sprite_index = &spr("dym1spr");
    rot1 = 0;
    k = choose(0.4, 1);
    image_xscale = image_yscale = k;
}

// Paused or not: no contact, no reaction to anything.
void gazobj2::step() {
    x -= 4;
    depth = -y - 1;
    rot1 += 5;
    k -= 0.02;
    image_xscale = image_yscale = k;
    if (k <= 0) destroy();
}

void gazobj2::draw() {
    const auto& s = *sprite_index;
    canvas().sprite(s, 0, x, y, k, k, rot1, rt::make_colour(64, 255, 0), k);
    canvas().sprite(s, 0, x, y, k, k, -rot1, rt::make_colour(240, 255, 0), k);
}

void gazobj2::describe(rt::Fields& f) {
    f("rot1", rot1);
    f("k", k);
}

void gazobj3::create() {
    sprite_index = &spr("dym1spr");
    image_xscale = image_yscale = 0.3;
    k = choose(0.2, 0.3);
}

// Paused or not it flies to the mosquito boss, and goes on reaching it or once it is gone.
void gazobj3::step() {
    const auto* m = find<mosqobj>();
    if (!m) {
        destroy();
        return;
    }
    move_towards_point(m->x, m->y - 50, 15);
    if (place_meeting<mosqobj>(x - 15, y - 50)) destroy();
}

void gazobj3::draw() {
    const auto red = rt::make_colour(255, 5, 5);
    for (int i = 0; i < 2; ++i) canvas().sprite(*sprite_index, 0, x, y, k, k, 0, red, k);
}

void register_bombs(rt::TypeRegistry& t) {
    t.add_abstract<ArcBomb, LaneProjectile>("ArcBomb");
    t.add<granatobj, ArcBomb>("granatobj");
    t.add<butelkaobj, ArcBomb>("butelkaobj");
    t.add<pocenerobj, ArcBomb>("pocenerobj");
    t.add<kupaobj, LaneProjectile>("kupaobj");
    t.add<gazobj2>("gazobj2");
    t.add<gazobj3>("gazobj3");
}

}  // namespace shambler
