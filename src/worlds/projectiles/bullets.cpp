/*
 * Makes the guns' bullets and the lasers' beams and shots from constant rows, with the work done
 * in the base classes. Bullets keep LaneProjectile::step and hook into it: create plays the bang
 * and opens the smoke system, extras rolls the puffs, on_hurt adds splash or fire. The lasers
 * replace step with their own and call burn for an unshielded contact, which leaves them alive to
 * hurt again. Beams take their place from the robot through hold, while shots fly by themselves
 * and count a life.
 */
#include "worlds/projectiles/bullets.h"

#include "worlds/worlds.h"

namespace shambler {

namespace {

using rt::make_colour;

// The bullets' cost grows with Harder Skin: 1.5 at level 1.
double bullet_cost(double skin) { return 1.5 * skin; }

// cut1 divides the brains, so 50 takes a fiftieth of them. The cost comes from bullet_cost in
// place of B and k: at Harder Skin 4 it is 6.
constexpr ContactRow bullet_contact{
    .cost = bullet_cost, .cut1 = 50, .brains_popup = BrainsPopup::after, .momentum = 2,
    .grace = Grace::b, .effects = {"wybuch1obj"}};

const BulletRow soldier_bullet{
    .flight = {.speed = 25, .depth_offset = 45, .target = Target::body,
               .reference = Reference::zombie, .window = 10, .contact = bullet_contact,
               .leave = Leave{.x = -200, .at = true, .paused_too = true},
               .tests_paused = true},
    .sound = "strzalysnd",
    .muzzle_flash = true,
    .first_puffs = 1,
    .puff_roll = 55,
    .rolls_paused = true,
    .systems_dy = 72,
    .splash_dy = 73,
};

// Copies the soldier's row and changes what differs, so an edit to soldier_bullet reaches the jeep
// too. That row must keep a leave rule, as it is dereferenced here.
BulletRow jeep_bullet_row() {
    BulletRow r = soldier_bullet;
    r.flight.depth_offset = 98;
    r.flight.contact.cut1 = 25;
    r.flight.leave->paused_too = false;
    r.flight.tests_paused = false;
    r.rolls_paused = false;
    r.systems_dy = r.splash_dy = 115;
    return r;
}
// Must stay below soldier_bullet: objects in one source file are initialised in the order of their
// definitions.
const BulletRow jeep_bullet = jeep_bullet_row();

// The shell leaves at x ≤ −200 by itself, leaving its smoke to fade.
const BulletRow tank_shell{
    .flight = {.speed = 8, .depth_offset = 117, .target = Target::body,
               .reference = Reference::zombie, .window = 10,
               .contact = {.B = 110, .k = 0.2, .cut1 = 5, .brains_popup = BrainsPopup::after,
                           .momentum = 2, .grace = Grace::b},
               .leave = std::nullopt},
    .sound = "wybuchso",
    .shell_smoke = true,
    .first_puffs = 3,
    .puff_roll = 5,
    .systems_dy = 117,
    .fire_on_new_flash = true,
};
// pociskobj::extras tests this before the move of the same step, so a shell that reaches −200 goes
// in the next unpaused step.
constexpr double shell_leave_x = -200;

// The lasers' burn: 5 − 0.9 × Harder Skin, never below 0, and burning for 240 steps from the
// latest hurting contact.
constexpr ContactRow laser_contact{
    .B = 5, .k = 0.9, .cut1 = 50, .brains_popup = BrainsPopup::after, .momentum = 2,
    .status = StatusHit{Status::burning, true}, .grace = Grace::a};

constexpr ProjectileRow beam_row(double depth_offset) {
    return {.depth_offset = depth_offset, .target = Target::body, .reference = Reference::feet,
            .window = 10, .contact = laser_contact, .leave = std::nullopt};
}
// The offsets undo the heights passed to hold: with the robot at y 400 the upper beam sits at 325
// and the lower at 305, and both get depth −400. Change an offset and its height together, or the
// beam leaves the robot's lane.
const ProjectileRow upper_beam = beam_row(75);
const ProjectileRow lower_beam = beam_row(95);
constexpr double beam_shock_dx = -600;  // the shock flashes at the far end of the beam

constexpr ProjectileRow shot_flight{.depth_offset = 50, .target = Target::body,
                                    .reference = Reference::feet, .window = 20,
                                    .contact = laser_contact, .leave = std::nullopt};
const ShotRow robot_shot{.flight = shot_flight, .pitch = 1.45, .feet_shield = true};
const ShotRow turret_shot{.flight = shot_flight, .pitch = 1.35, .runs_paused = true,
                          .burns_every_step = true, .adds_momentum = true};
constexpr double shot_speed = 15, shot_life = 90, shot_leave_x = -200;

constexpr const char* laser_sound = "lasersnd";

// ---- particles of the bullets ----

rt::ParticleType muzzle_sparks() {
    return {.size = {0.05, 0.1},
            .colour = rt::ParticleColour::three(make_colour(255, 255, 0), make_colour(255, 0, 0),
                                                make_colour(25, 0, 0)),
            .speed = {5, 10, -0.02},
            .direction = {0, 359},
            .gravity = 0.01,
            .gravity_direction = 270,
            .relative = true,
            .life_min = 5,
            .life_max = 20};
}

rt::ParticleType smoke_puff(const rt::Assets& a, bool shell) {
    return {.sprite = a.find_sprite("dymczastkaspr"),
            .size = {0.01, 0.02, shell ? 0.01 : 0.03},
            .colour = rt::ParticleColour::two(rt::c_white, make_colour(5, 5, 0)),
            .alpha = rt::ParticleAlpha::two(1, 0),
            .gravity = 0.001,
            .gravity_direction = 270,
            .orientation = {0, 359, 0.2, 1},
            .relative = true,
            .life_min = shell ? 40 : 60,
            .life_max = shell ? 60 : 110};
}

rt::ParticleType hit_splash() {
    return {.size = {0.05, 0.5},
            .colour = rt::ParticleColour::one(make_colour(14, 188, 0)),
            .speed = {5, 10},
            .direction = {0, 359},
            .gravity = 0.1,
            .gravity_direction = 270,
            .relative = true,
            .life_min = 60,
            .life_max = 130};
}

constexpr int muzzle_count = 133, splash_count = 15;

// A field of another issue's object, read by name (0 when it has none).
double field_of(rt::Instance& i, std::string_view name) {
    // Goes through describe, so hold depends on the names given there: a robot that does not list
    // laserlicz reads as 0 and its beams end.
    rt::Fields f;
    i.describe(f);
    const auto* e = f.find(name);
    if (!e) return 0;
    rt::Value v = e->get();
    return rt::is_real(v) ? std::get<double>(v) : 0;
}

}  // namespace

// ---- bullets ----

void Bullet::create() {
    LaneProjectile::create();
    const BulletRow& b = bullet();
    rt::Emitter& e = owned.emitter(*this);
    e.set_gain(global.sfx);  // once: a bullet's bang does not follow the volume
    if (game().audio().has_sound(b.sound)) e.play(b.sound, false, 1);
    puff_ = smoke_puff(game().assets(), b.shell_smoke);
    // extras uses smoke_ without a null test, so an overriding create must call this one before
    // the first step.
    smoke_ = &owned.system(*this, -(y + b.systems_dy));
    if (b.muzzle_flash) smoke_->burst(muzzle_sparks(), x, y, muzzle_count);
    smoke_->burst(puff_, x, y, b.first_puffs);
}

void Bullet::extras() {
    const BulletRow& b = bullet();
    smoke_->set_depth(-(y + b.systems_dy));
    // Read before the contact of this step, so on_hurt can tell a flash already running from one
    // the hit itself starts.
    calm_ = !red_flash_lives(*this);
    if (paused() && !b.rolls_paused) return;
    // irandom includes its upper bound: 55 gives one puff in 56 rolls on average, the shell's 5
    // one in 6.
    losdym = irandom(b.puff_roll);
    if (losdym == 3) smoke_->burst(puff_, x, y, 1);
}

// The splash falls on after the bullet; the rest of its smoke goes with it.
void Bullet::on_hurt() {
    const BulletRow& b = bullet();
    if (b.fire_on_new_flash && calm_) create_named(*this, "wybuch1obj", x, y);
    if (b.splash_dy == 0) return;
    rt::ParticleSystem& s = owned.system(*this, -(y + b.splash_dy));
    s.burst(hit_splash(), x, y, splash_count);
    owned.leave_behind(*this, s);
}

void Bullet::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("losdym", losdym);
}

void pociskmaly::create() {
    Bullet::create();
    sprite_index = &spr("pociskmalyspr");
    image_speed = 0;
}

void pociskmaly::draw() {
    canvas().sprite(spr("pociskspr"), 0, x, y, 0.2, 0.2, 0, make_colour(255, 249, 18), 1);
    draw_self();
}

void pociskmaly::extras() {
    Bullet::extras();
    // Written in each step, so a pause stops the bullet and the next unpaused step sets it going
    // again.
    set_hspeed(paused() ? 0 : -row().speed);
}

const BulletRow& pociskmaly::bullet() const { return soldier_bullet; }
const BulletRow& pociskmaly2::bullet() const { return jeep_bullet; }

void pociskobj::create() {
    Bullet::create();
    sprite_index = &spr("pociskobjspr");
    image_speed = 0;
    image_xscale = image_yscale = 1.5;
}

const BulletRow& pociskobj::bullet() const { return tank_shell; }

void pociskobj::extras() {
    Bullet::extras();
    if (paused() || x > shell_leave_x) return;
    // The smoke is the only system a shell makes, and it must be handed over before exit or it
    // would end with the shell. The rest of LaneProjectile::step asks live(), so no contact
    // follows.
    if (!owned.systems().empty()) owned.leave_behind(*this, *owned.systems().front());
    exit();
}

// ---- lasers ----

void Laser::flicker() {
    alp = choose(0.5, 0.8, 0, 1);
    image_alpha = alp;
}

void Laser::burn(double shock_x) {
    kolizja = 1;
    // Asked before obrazenia, whose hit brings a flash of its own; the other way round the shock
    // would not appear. The result of obrazenia is ignored, so the laser lives on.
    if (!red_flash_lives(*this)) create_named(*this, "schockexp", shock_x, y);
    obrazenia(*this, row().contact, losgen);
}

void Laser::shield_burst() {
    create_named(*this, "wybuchtarczobj", x, y);
    exit();
}

bool Laser::meets_feet_box() const { return meets_feet(*this, 10); }

void Laser::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("alp", alp);
}

void laserobj1::create() {
    LaneProjectile::create();
    sprite_index = &spr("laserbeamspr");
    image_speed = 0;
    image_xscale = 15;
    image_yscale = 1;
}

const ProjectileRow& laserobj1::row() const { return upper_beam; }
const ProjectileRow& laserobj2::row() const { return lower_beam; }

// Moves the beam first, then looks for a reason to end it: no robot, its laserlicz at 0 or its
// ucieka at 1. Both tests may call exit, which does nothing the second time.
bool laserobj1::hold(double dx, double dy) {
    rt::Instance* robot = first_named(game(), "robotdobj");
    if (robot) {
        x = robot->x + dx;
        y = robot->y + dy;
        if (field_of(*robot, "laserlicz") == 0) exit();
    }
    if (!robot || field_of(*robot, "ucieka") == 1) exit();
    return live();
}

// The upper beam rests entirely while paused; its shield burst needs no unused contact.
void laserobj1::step() {
    if (paused()) return;
    flicker();
    depth = -(y + row().depth_offset);
    if (!hold(-175, -75)) return;
    // kolizja is not asked here, so the beam can hurt again once the red flash of its last hit is
    // gone.
    if (meets_zombie()) {
        kolizja = 1;
        if (global.tarczaum == 0) {
            burn(x + beam_shock_dx);
        } else {
            shield_burst();
            return;
        }
    }
    if (explosion_pulse(*this)) exit();
}

// The lower beam follows the robot while paused too; it bursts on the Shield only at the feet
// box and only before it has hurt.
void laserobj2::step() {
    flicker();
    depth = -(y + row().depth_offset);
    // hold stands first so that it also runs while paused; swapped, the beam would stay behind a
    // robot that moves during a pause.
    if (!hold(-195, -95) || paused()) return;
    if (global.tarczaum == 0) {
        if (meets_zombie()) burn(x + beam_shock_dx);
    } else if (kolizja == 0 && meets_feet_box()) {
        kolizja = 1;
        shield_burst();
        return;
    }
    if (explosion_pulse(*this)) exit();
}

// A shot that has ended in a step makes no second end: each end returns.
void LaserShot::step() {
    const ShotRow& s = shot();
    rt::Emitter& e = owned.emitter(*this);
    // Set in each step, so the hum follows a change of volume, unlike a bullet's bang.
    e.set_gain(global.sfx);
    e.set_pitch(s.pitch);
    if (sndlicz == 0) {
        if (game().audio().has_sound(laser_sound)) e.play(laser_sound, false, 1);
        sndlicz = 1;
    }
    if (!paused() || s.runs_paused) {
        flicker();
        depth = -(y + s.flight.depth_offset);
        // Without a robotmobj the count rests. With one there throughout, the 91st counted step
        // ends the shot before it moves, so the robot's shot gets at most 90 moves, 1350 px.
        if (first_named(game(), "robotmobj")) {
            laserlicz += 1;
            if (laserlicz > shot_life) {
                exit();
                return;
            }
        }
    }
    if (paused()) return;
    auto* z = find<zombieobj>();
    // With momentum 5 the turret's shot flies 20 px; with no zombie it keeps to 15.
    x -= shot_speed + (s.adds_momentum && z ? z->sumaklik : 0);
    if (meets_zombie()) {
        if (global.tarczaum == 0) {
            // burn does not touch the zombie under a red flash, so the turret's shot renews the
            // burning here, outside it.
            if (s.burns_every_step && z) z->start(Status::burning, true);
            burn(x);
        } else {
            kolizja = 1;
            shield_burst();
            return;
        }
    }
    if (s.feet_shield && kolizja == 0 && global.tarczaum == 1 && meets_feet_box()) {
        kolizja = 1;
        exit();
        return;
    }
    // Off the left edge it goes, whether or not a flying robot still counts its life.
    if (explosion_pulse(*this) || x <= shot_leave_x) exit();
}

void LaserShot::describe(rt::Fields& f) {
    Laser::describe(f);
    f("laserlicz", laserlicz);
    f("sndlicz", sndlicz);
}

void laserobj3::create() {
    LaneProjectile::create();
    sprite_index = &spr("laser3spr");
    image_speed = 0;
    image_xscale = 1;
    image_yscale = 0.8;
}

const ShotRow& laserobj3::shot() const { return robot_shot; }

// Its box is its sprite at a fifth; it is drawn whole, in red, without the flicker.
void laserobj4::create() {
    LaneProjectile::create();
    sprite_index = &spr("laserspr");
    image_speed = 0;
    image_xscale = image_yscale = 0.2;
}

void laserobj4::draw() { canvas().sprite(spr("laserspr"), 0, x, y, 1, 1, 0, 255, 1); }

const ShotRow& laserobj4::shot() const { return turret_shot; }

// The abstract bases come before the types that name them. pociskmaly2 and laserobj2 name Bullet
// and Laser, not the C++ classes they derive from, which keeps them out of the counts of
// pociskmaly and laserobj1.
void register_bullets(rt::TypeRegistry& t) {
    t.add_abstract<Bullet, LaneProjectile>("Bullet");
    t.add<pociskmaly, Bullet>("pociskmaly");
    t.add<pociskmaly2, Bullet>("pociskmaly2");  // counted apart from the soldier's
    t.add<pociskobj, Bullet>("pociskobj");
    t.add_abstract<Laser, LaneProjectile>("Laser");
    t.add<laserobj1, Laser>("laserobj1");
    t.add<laserobj2, Laser>("laserobj2");  // counted apart from the upper beam
    t.add_abstract<LaserShot, Laser>("LaserShot");
    t.add<laserobj3, LaserShot>("laserobj3");
    t.add<laserobj4, LaserShot>("laserobj4");
}

}  // namespace shambler
