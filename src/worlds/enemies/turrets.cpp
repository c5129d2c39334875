/*
 * Runs the turrets, which fire bursts and die to spit, and the obstacles, which only lie in the
 * way. Both take their speed from the ground's scroll on every step, paused or not, and read the
 * rest from their rows. After an outcome row that took the count they end with destroy(); the
 * other exits go through leave_play(). A turret's step returns at once after an exit, while an
 * obstacle's asks live() before each further test.
 */
#include "worlds/enemies/turrets.h"

#include "worlds/worlds.h"

namespace shambler {

namespace {

// Turrets and obstacles lie on the ground: they move with it and stand while the zombie does.
constexpr Scroll ground{.a = 0, .k = 1, .c = 13, .variant = Scroll::Variant::walking_only};
// A turret goes at x -200 or less, but an obstacle only below -100: at exactly -100 it is still in
// play.
constexpr double turret_leave_x = -200, obstacle_leave_x = -100;

// The soldier's contact block runs whether the Shield runs or not.
const TurretRow soldier_row{
    .sprite = "zolnierzspr",
    .mask = "zolnierzmaska",
    .scale = 1,
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::before,
                .momentum = 2, .grace = Grace::b, .effects = {"wybuch1obj"}, .gene = true,
                .count = 1},
    .shield = {.tested = false},
    .death = {.window = 10, .caption = {{"BOOM!", "KPOW!", "POW!!!"}},
              .effects = {"wybuch2obj"}},
    .wobble = {.d = 0.01, .hi = 1, .lo = 0.95, .e = 0.5, .ahi = 1, .alo = -1},
    .shadow_dy = 5,
    .shadow_scale = 6,
};

// Unlike the soldier's, this row leaves the shield tested, so a running Shield replaces the
// contact outcome with the shield row, the one of the two that names a gene.
const TurretRow floor_turret_row{
    .sprite = "dzialostatspr",
    .mask = "dzialostatmaska",
    .scale = 0.8,
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 2, .grace = Grace::b, .effects = {"wybuch2obj"}, .count = 1},
    .shield = {.caption = {{"BUM!", "KPOW!"}}, .gene = true, .count = 1},
    .death = {.window = 10, .caption = {{"BOOM!", "KPOW!"}}, .effects = {"wybuch2obj"}},
    .near_duplicate_effect = "wybuch2obj",
    .wobble = {.d = 0.01, .hi = 0.8, .lo = 0.78},
    .shadow_dy = 22,
    .shadow_scale = 3,
};

// The soldier's burst: 6 shots, one every 5 steps, the first on the 5th.
constexpr double soldier_shots = 6, soldier_timer_step = 0.2;
// A soldier at x 800 fires from x 668, 45 above its own y.
constexpr double bullet_dx = -132, bullet_dy = -45;

// The floor turret's burst: 15 pairs, a pair every 4 steps.
constexpr Burst laser_pairs{.every = 4, .shots = 15};
// The two shots of a pair start 20 apart along the lane and 10 apart in height.
constexpr double upper_dx = -95, upper_dy = -60, lower_dx = -75, lower_dy = -50;

// Grace (a): touched during a red flash an obstacle stays, harmless, until it leaves.
const ObstacleRow city_obstacle_row{
    .sprite = "przmiaspr",
    .looks = 2,
    .contact = {.B = 60, .k = 0.2, .cut1 = 2, .brains_popup = BrainsPopup::after,
                .momentum = 2, .grace = Grace::a, .effects = {"wybuch2obj"}, .count = 1},
    .shield_effect = "wybuchtarczobj",
    .leaves_while_paused = true,
};

// Three looks give frames 0 to 2, so big_look names the last of them. The City's row keeps the
// default -1, which no frame matches.
const ObstacleRow lab_obstacle_row{
    .sprite = "przmia2spr",
    .looks = 3,
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 2, .grace = Grace::a, .effects = {"wybuch2obj"}, .count = 1},
    .shield_effect = "wybuch2obj",
    .shield_red_flash = true,
    .pulse_effect = "wybuch2obj",
    .big_look = 2,
};

constexpr double obstacle_scale = 0.99, big_look_scale = 1.5;
constexpr double no_gene = 0;  // an obstacle has no `losgen`: its rows drop none

}  // namespace

// ---- turrets ----

void Turret::create() {
    const TurretRow& r = row();
    sprite_index = &spr(r.sprite);
    mask_index = &spr(r.mask);
    image_speed = 0;
    image_index = 0;
    image_xscale = image_yscale = r.scale;
    // Drawn once as 1 or 2 and handed to whichever outcome ends the turret.
    losgen = 1 + irandom(1);
    depth = -y;
}

// A turret that has left play stops there: nothing of a later outcome follows its exit.
void Turret::step() {
    const TurretRow& r = row();
    set_hspeed(przewijanie(ground, world_momentum(*this), paused()));
    // The result of obrazenia() is not looked at: the turret goes after its first contact whether
    // or not the zombie was hurt, where an obstacle or a runner may stay.
    if (kolizja == 0 && meets_feet(*this)) {
        kolizja = 1;
        if (global.tarczaum == 0 || !r.shield.tested) obrazenia(*this, r.contact, losgen);
        else odbicietarczy(*this, r.shield, losgen);
        destroy();  // the row took its count
        return;
    }
    // Giving way to a neighbour and leaving the screen come before the pause test, so both also
    // happen while paused.
    if (lane_duplicate_near(*this)) {
        create_named(*this, r.near_duplicate_effect, x, y);
        leave_play(*this);
        return;
    }
    if (x <= turret_leave_x) {
        leave_play(*this);
        return;
    }
    // From here on the step belongs to unpaused play: a paused turret neither fires nor dies to
    // spit or the pulse.
    if (paused()) return;
    if (global.life > 0) burst();
    depth = -y;
    if (meets_spit(*this, r.death.window) || explosion_pulse(*this)) {
        smiercwroga(*this, r.death, losgen);
        destroy();  // the death took its count
        return;
    }
    if (lane_duplicate_far(*this)) {
        leave_play(*this);
        return;
    }
    kolysanie(*this, r.wobble, powzm, obzm);
}

void Turret::draw() {
    shadow_and_highlight(*this, row().shadow_dy, row().shadow_scale);
    draw_self();
}

void Turret::describe(rt::Fields& f) {
    f("losgen", losgen);
    f("kolizja", kolizja);
    f("cioslicz", cioslicz);
    f("powzm", powzm);
    f("obzm", obzm);
}

const TurretRow& zolnierzzazaslona::row() const { return soldier_row; }

// Frame 1, the firing look, shows only on the step of a shot.
void zolnierzzazaslona::burst() {
    image_index = 0;
    // Once the roll gives 15 it is kept, and that value marks a burst in progress. Until then each
    // step rolls again, with a chance of 1 in 101.
    if (cioslicz != 15) cioslicz = irandom(100);
    if (cioslicz == 15 && wlicz < soldier_shots) {
        // plicz climbs 0.2, 0.4, 0.6, 0.8, 1 and fires on the fifth step, so six shots take 30
        // steps.
        plicz += soldier_timer_step;
        if (plicz >= 1) {
            wlicz += 1;
            plicz = 0;
            create_named(*this, "pociskmaly", x + bullet_dx, y + bullet_dy);
            image_index = 1;
        }
    }
    // Clearing all three on the step of the sixth shot ends the burst; the next step rolls afresh.
    // The firing frame set above stays for this step.
    if (wlicz >= soldier_shots) cioslicz = wlicz = plicz = 0;
}

void zolnierzzazaslona::describe(rt::Fields& f) {
    Turret::describe(f);
    f("plicz", plicz);
    f("wlicz", wlicz);
}

const TurretRow& dzialostatobj::row() const { return floor_turret_row; }

void dzialostatobj::burst() {
    // burst_step() answers true only on a step when a pair is due. Fifteen pairs at 4 steps each
    // make a burst of 60 steps.
    if (!burst_step(*this, laser_pairs, cioslicz, laserlicz, laserlicz2)) return;
    create_named(*this, "laserobj4", x + upper_dx, y + upper_dy);
    create_named(*this, "laserobj4", x + lower_dx, y + lower_dy);
}

void dzialostatobj::describe(rt::Fields& f) {
    Turret::describe(f);
    f("laserlicz", laserlicz);
    f("laserlicz2", laserlicz2);
}

// ---- obstacles ----

void Obstacle::create() {
    const ObstacleRow& r = row();
    sprite_index = &spr(r.sprite);
    image_speed = 0;
    // The bound is included, so 3 looks draw a frame from 0 to 2. The look is not drawn again.
    image_index = irandom(r.looks - 1);
    image_xscale = image_yscale = obstacle_scale;
    kolizja = 0;
}

void Obstacle::step() {
    const ObstacleRow& r = row();
    set_hspeed(przewijanie(ground, world_momentum(*this), paused()));
    depth = -y;
    if (!paused() && live()) {
        if (kolizja == 0 && meets_feet(*this)) {
            kolizja = 1;
            // Obstacles have no untested shield as the soldier has: a running Shield always turns
            // them away.
            if (global.tarczaum == 0) {
                // Without a hurt the obstacle stays, and kolizja at 1 keeps it from making contact
                // again.
                if (obrazenia(*this, r.contact, no_gene) == Hit::hurt) destroy();
            } else {
                create_named(*this, r.shield_effect, x, y);
                if (r.shield_red_flash && !red_flash_lives(*this)) red_flash(*this);
                // No shield row is applied in this branch, only an effect and perhaps a flash, so
                // the exit goes through leave_play() instead of destroy().
                leave_play(*this);
            }
        }
        // live() is asked again because the contact above may have removed the obstacle in this
        // same step. kolizja is not asked, so the pulse also clears one that was touched and left
        // harmless.
        if (live() && explosion_pulse(*this)) {
            create_named(*this, r.pulse_effect, x, y);
            leave_play(*this);
        }
    }
    // The City's row lets this run while paused; the Laboratory's obstacle waits for play to go
    // on.
    if (live() && (!paused() || r.leaves_while_paused) && x < obstacle_leave_x) leave_play(*this);
    // create() gives every look the scale 0.99, so the big look takes its 1.5 from the first step
    // on.
    if (int(image_index) == r.big_look) image_xscale = image_yscale = big_look_scale;
}

void Obstacle::describe(rt::Fields& f) { f("kolizja", kolizja); }

const ObstacleRow& przmiaobj::row() const { return city_obstacle_row; }
const ObstacleRow& przmiaobj2::row() const { return lab_obstacle_row; }

// Each abstract base is registered before the types that name it as their parent.
void register_turrets(rt::TypeRegistry& t) {
    t.add_abstract<Turret>("Turret");
    t.add<zolnierzzazaslona, Turret>("zolnierzzazaslona");
    t.add<dzialostatobj, Turret>("dzialostatobj");
    t.add_abstract<Obstacle>("Obstacle");
    t.add<przmiaobj, Obstacle>("przmiaobj");
    t.add<przmiaobj2, Obstacle>("przmiaobj2");
}

}  // namespace shambler
