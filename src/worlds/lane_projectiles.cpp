/*
 * Runs the step shared by the lane projectiles, steered by the row each member returns from row().
 * A step sets the depth and calls extras; unless paused it then moves, tests the zombie, the spit
 * and the explosion pulse. The leave rule comes last. kolizja turns 1 at the first contact and
 * bars another.
 */
#include "worlds/lane_projectiles.h"

namespace shambler {

namespace {

// The gas cloud smokes the zombie a little; it never flashes.
const ProjectileRow gas_row{
    .depth_offset = 1,
    .contact = {.B = 2, .k = 0.02, .cut1 = 500, .damage_popup = DamagePopup::none,
                .momentum = 2, .status = StatusHit{Status::smoked, true}, .grace = Grace::d},
    .leave = Leave{.x = -100, .at = true},
};

}  // namespace

// ---- the pattern ----

void LaneProjectile::create() {
    depth = -y - row().depth_offset;
    kolizja = 0;
}

// Several parts of one step may call this; only the first call ends the object and returns true.
bool LaneProjectile::exit() {
    if (!live()) return false;
    destroy();
    return true;
}

void LaneProjectile::move() {
    x -= row().speed;
    if (row().hop) zmianalinii(*this, *row().hop, hop);
}

// The body test needs both the zombie and its feet object, whichever depth the row compares. With
// overlapping boxes and window 10, depth −400 meets a reference of −408 but not −411.
bool LaneProjectile::meets_zombie() const {
    const ProjectileRow& r = row();
    if (r.target == Target::feet) return meets_feet(*this, r.window);
    const auto* z = find<zombieobj>();
    const auto* feet = find<kolizjaobj>();
    if (!z || !feet) return false;
    double ref = r.reference == Reference::feet ? feet->depth : z->depth;
    return bbox().overlaps(z->bbox()) && std::fabs(depth - ref) <= r.window;
}

void LaneProjectile::spit_or_pulse(bool) {
    const ProjectileRow& r = row();
    global.przeciwnicy -= r.spit_count;
    if (r.spit == SpitRule::kills_if_calm && red_flash_lives(*this)) return;
    napiskomiksowy(*this, r.spit_caption);
    create_named(*this, r.spit_effect, x, y);
    exit();
}

void LaneProjectile::step() {
    const ProjectileRow& r = row();
    // Set before extras and move, so a member's move may replace it, as ArcBomb's does.
    depth = -y - r.depth_offset;
    extras();
    if (!paused()) {
        move();
        const ContactRow& c = r.contact;
        const auto* z = find<zombieobj>();
        // While the gate is shut kolizja stays 0, so the contact can still count in a later step.
        bool gate = !c.bite_gate || (z && z->ugryzienie == 0);
        if (live() && kolizja == 0 && gate && meets_zombie()) {
            kolizja = 1;
            if (global.tarczaum == 0 || !r.shield.tested) {
                if (obrazenia(*this, c, losgen) == Hit::hurt) exit();
            } else {
                odbicietarczy(*this, r.shield, losgen);
                on_shielded();
                exit();
            }
        }
        bool pulse = explosion_pulse(*this);
        bool met = (r.spit != SpitRule::passes && meets_spit(*this)) ||
                   (r.pulse == PulseRule::as_spit && pulse);
        if (live() && met) spit_or_pulse(pulse);
        if (live() && r.pulse == PulseRule::vanishes && pulse) exit();
    }
    // Stands outside the pause test because some rows leave while paused. For the gas, with at
    // set, x = −100 already counts.
    if (r.leave && live() && (!paused() || r.leave->paused_too) &&
        (x < r.leave->x || (r.leave->at && x == r.leave->x))) {
        global.przeciwnicy -= r.leave->count;
        exit();
    }
}

void LaneProjectile::describe(rt::Fields& f) {
    f("kolizja", kolizja);
    f("losgen", losgen);
    hop.describe(f);
}

// ---- the members ----

void gazobj::create() {
    LaneProjectile::create();
    sprite_index = &spr("gazspr");
    image_speed = 0;
}

const ProjectileRow& gazobj::row() const { return gas_row; }

void gazobj::draw() {
    const rt::Sprite& s = spr("dym1spr");
    canvas().sprite(s, 0, x, y, 1, 1, rot1, rt::make_colour(64, 255, 0), 0.7);
    canvas().sprite(s, 0, x, y, 1, 1, -rot1, rt::make_colour(240, 255, 0), 0.7);
}

void gazobj::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("rot1", rot1);
}

void register_lane_projectiles(rt::TypeRegistry& t) {
    t.add<ParticleKeeper>("ParticleKeeper");
    t.add_abstract<LaneProjectile>("LaneProjectile");
    t.add<gazobj, LaneProjectile>("gazobj");
}

}  // namespace shambler
