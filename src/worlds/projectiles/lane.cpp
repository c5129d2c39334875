/*
 * Flies projectiles leftwards at the zombie, with the differences between kinds held in constant
 * rows and the behaviour in one shared step. Each step refreshes depth, runs the kind's own
 * counters, moves, tests the zombie, then spit and the pulse, and last the left edge. These
 * endings go through exit(), which acts only on a live projectile, so one step can end it in
 * several ways but destroy it once. Outcomes reach the rest of the game through the contact and
 * shield calls and the enemy count in global.przeciwnicy.
 */
#include "worlds/projectiles/lane.h"

namespace shambler {

namespace {

// Projectiles that would fly on for ever leave once they are off the view's left edge.
constexpr Leave off_left{.x = -100, .at = true};
// Most leave once beyond it, some also while the game is paused.
constexpr Leave beyond_left{.x = -100};
constexpr Leave beyond_left_paused_too{.x = -100, .paused_too = true};
// Shared by the sting and the mosquito. It must stay above their rows, which copy it while they
// are being initialised.
const Caption sting_caption{{"BUM!", "KPOW!"}};
// Multiplies the 0.6 wing scale in osyat::draw(), so the wings come out at 0.24 on both axes.
constexpr double sting_wings = 0.4;
constexpr LaneHopRow quick_hop{.period = 40, .triggers = {10, 20, 40}, .px = 5, .three_lanes = true};

const ProjectileRow gas_row{
    .look = {.sprite = "gazspr", .frame_speed = 0},
    .depth_offset = 1,
    .contact = {.B = 2, .k = 0.02, .cut1 = 500, .damage_popup = DamagePopup::none,
                .momentum = 2, .status = StatusHit{Status::smoked, true}, .grace = Grace::d},
    .leave = off_left,
};

const ProjectileRow swoop_row{
    .look = {.sprite = "ataknietbossspr", .xscale = 3, .yscale = 2},
    .contact = {.B = 20, .k = 0.2, .cut1 = 100, .brains_popup = BrainsPopup::falling_before,
                .damage_popup = DamagePopup::beside, .momentum = 2, .grace = Grace::b},
    .leave = off_left,
};

const ProjectileRow blob_row{
    .look = {.sprite = "blopobjspr", .frame_speed = 0},
    .depth_offset = 1,
    .contact = {.B = 2, .k = 0.02, .cut1 = 500, .damage_popup = DamagePopup::none,
                .momentum = 2, .status = StatusHit{Status::slimed, true}, .grace = Grace::d},
    .leave = off_left,
};

const ProjectileRow nut_row{
    .look = {.sprite = "orzechspr"},
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::before,
                .momentum = 2, .grace = Grace::b, .effects = {"wybuch2obj"}},
    .leave = beyond_left_paused_too,
};

// Nothing adds a sting to the enemy count, so no end of one takes from it.
const ProjectileRow sting_row{
    .look = {.sprite = "osyatspr", .mask = "owadmaska", .xscale = 0.8, .yscale = 0.8},
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 1, .momentum_percent = true, .grace = Grace::a,
                .effects = {"wybuch1obj", "wybuch2obj"}, .bite_gate = true},
    .shield = {.gene = true},
    .spit = SpitRule::kills_if_calm,
    .pulse = PulseRule::as_spit,
    .spit_caption = sting_caption,
    .spit_effect = "wybuch1obj",
    .leave = beyond_left,
};

// Unlike the sting, a mosquito is not touched by the Explosion pulse and needs no bite gate; spit
// kills it under the same calm rule.
const ProjectileRow mosquito_row{
    .look = {.sprite = "mosqpspr", .mask = "owadmaska", .frame_speed = 0.7, .xscale = 0.8,
             .yscale = 0.8},
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 2, .status = StatusHit{Status::swarmed, false}, .grace = Grace::c,
                .effects = {"wybuch2obj"}},
    .spit = SpitRule::kills_if_calm,
    .pulse = PulseRule::ignored,
    .spit_caption = sting_caption,
    .spit_effect = "wybuch1obj",
    .leave = beyond_left,
};

const ProjectileRow can_row{
    .look = {.sprite = "puszkaspr", .frame = 1, .frame_speed = 0, .xscale = 0.99, .yscale = 0.99},
    .contact = {.B = 20, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 2, .grace = Grace::a, .effects = {"wybuch2obj"}},
    .leave = beyond_left_paused_too,
};

// Copies the can's row and swaps the sprite, so any change to the can's contact or leaving reaches
// the sandbag too. Rows in this file are initialised from top to bottom, so can_row has to stay
// above.
const ProjectileRow sandbag_row = [] {
    ProjectileRow r = can_row;
    r.look.sprite = "worekpiachspr";
    return r;
}();

const ProjectileRow mine_row{
    .look = {.sprite = "minaaispr", .frame = 1, .frame_speed = 0.3, .xscale = 0.75, .yscale = 0.75},
    .speed = 7,
    .contact = {.B = 5, .k = 0.2, .cut1 = 10, .brains_popup = BrainsPopup::after,
                .momentum = 2, .grace = Grace::a, .effects = {"wybuch2obj"}},
    .leave = beyond_left_paused_too,
    .hop = quick_hop,
};

const ProjectileRow ball_row{
    .look = {.sprite = "kulaenerspr"},
    .speed = 7,
    .contact = {.B = 5, .k = 0.2, .cut1 = 100, .damage_popup = DamagePopup::none,
                .momentum = 2, .status = StatusHit{Status::electrified, false},
                .grace = Grace::a, .effects = {"wybuch2obj"}},
    .leave = beyond_left,
    .hop = quick_hop,
};

}  // namespace

// ---- the pattern ----

void LaneProjectile::create() {
    const ProjectileRow& r = row();
    if (r.look.sprite) sprite_index = &spr(r.look.sprite);
    if (r.look.mask) mask_index = &spr(r.look.mask);
    image_index = r.look.frame;
    image_speed = r.look.frame_speed;
    image_xscale = r.look.xscale;
    image_yscale = r.look.yscale;
    // Set here as well as in step(), so that the depth already fits the lane before the first step
    // runs.
    depth = -y - r.depth_offset;
    kolizja = 0;
}

// The live() test lets callers ask freely: a projectile already ended by contact is not destroyed
// again.
bool LaneProjectile::exit() {
    if (!live()) return false;
    destroy();
    return true;
}

void LaneProjectile::move() {
    x -= row().speed;
    // The row is constant and shared by every projectile of the kind, so the progress of a hop is
    // kept in this object's own hop.
    if (row().hop) zmianalinii(*this, *row().hop, hop);
}

bool LaneProjectile::meets_zombie() const {
    const ProjectileRow& r = row();
    if (r.target == Target::feet) return meets_feet(*this, r.window);
    // Only the body test gets here. It needs both objects, even though just one of them supplies
    // the reference depth; with either gone there is no contact.
    const auto* z = find<zombieobj>();
    const auto* feet = find<kolizjaobj>();
    if (!z || !feet) return false;
    double ref = r.reference == Reference::feet ? feet->depth : z->depth;
    // The window is inclusive. With a window of 10 and a reference depth of -300, a projectile at
    // depth -310 meets the zombie and one at -311 passes by.
    return bbox().overlaps(z->bbox()) && std::fabs(depth - ref) <= r.window;
}

void LaneProjectile::spit_or_pulse() {
    const ProjectileRow& r = row();
    // Taken before the red flash test, so a spared projectile still costs its count, and again in
    // each later step that meets it.
    global.przeciwnicy -= r.spit_count;
    // Covers the pulse as well when the row treats it as spit. A spared projectile flies on with
    // no caption and no effect.
    if (r.spit == SpitRule::kills_if_calm && red_flash_lives(*this)) return;
    napiskomiksowy(*this, r.spit_caption);
    create_named(*this, r.spit_effect, x, y);
    exit();
}

void LaneProjectile::step() {
    const ProjectileRow& r = row();
    // Runs before move(), so a change of y made there reaches the depth one step later.
    depth = -y - r.depth_offset;
    // Called while paused too; an override that should stand still then has to test paused()
    // itself, as the sting, can and ball do.
    extras();
    if (!paused() || r.tests_paused) {
        if (!paused()) move();
        const ContactRow& c = r.contact;
        const auto* z = find<zombieobj>();
        // A gated row strikes only while a zombie exists and its ugryzienie is 0; other rows
        // always pass.
        bool gate = !c.bite_gate || (z && z->ugryzienie == 0);
        if (live() && kolizja == 0 && gate && meets_zombie()) {
            // Latched before the outcome is known. If obrazenia() reports anything but a hurt, the
            // projectile flies on but cannot strike again.
            kolizja = 1;
            if (global.tarczaum == 0 || !r.shield.tested) {
                if (obrazenia(*this, c, losgen) == Hit::hurt) {
                    exit();
                    // Runs after exit(), so the object is already destroyed here, whereas
                    // on_shielded() still finds it live.
                    on_hurt();
                }
            } else {
                odbicietarczy(*this, r.shield, losgen);
                on_shielded();
                exit();
            }
        }
        // Asked once and kept, because both the spit rule and the vanishing rule below use the
        // answer.
        bool pulse = explosion_pulse(*this);
        bool met = (r.spit != SpitRule::passes && meets_spit(*this)) ||
                   (r.pulse == PulseRule::as_spit && pulse);
        if (live() && met) spit_or_pulse();
        if (live() && r.pulse == PulseRule::vanishes && pulse) exit();
    }
    // At x = -100 exactly, a row with `at` leaves now; one without it, moving 10 px a step, leaves
    // at -110. The live() test keeps a projectile that has just ended from taking its leaving
    // count as well.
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

const ProjectileRow& gazobj::row() const { return gas_row; }

void gazobj::draw() {
    // Two copies of one smoke sprite turn against each other in different tints. The row's own
    // sprite is not drawn, as draw_self() is not called.
    const rt::Sprite& s = spr("dym1spr");
    canvas().sprite(s, 0, x, y, 1, 1, rot1, rt::make_colour(64, 255, 0), 0.7);
    canvas().sprite(s, 0, x, y, 1, 1, -rot1, rt::make_colour(240, 255, 0), 0.7);
}

void gazobj::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("rot1", rot1);
}

const ProjectileRow& ataknietboss::row() const { return swoop_row; }

// The splash falls on after the swoop is gone.
void ataknietboss::on_hurt() {
    // Built once and shared by all swoops. The colour 32768 is 0x8000: green at 128, no red or
    // blue.
    static const rt::ParticleType splash{.size = {0.1, 0.4},
                                         .colour = rt::ParticleColour::one(32768),
                                         .blend = rt::Blend::add,
                                         .speed = {1, 3, -0.02},
                                         .direction = {0, 359},
                                         .gravity = 0.06,
                                         .gravity_direction = 270,
                                         .relative = true,
                                         .life_min = 20,
                                         .life_max = 60};
    rt::ParticleSystem& s = owned.system(*this, -1900);
    s.burst(splash, x, y - 20, 55);
    owned.leave_behind(*this, s);
}

const ProjectileRow& blopobj::row() const { return blob_row; }

void blopobj::extras() {
    // The two layers turn at different rates, paused or not: the body comes round in 72 steps, the
    // layer under it in 120.
    image_angle += 5;
    obr += 3;
}

void blopobj::draw() {
    canvas().sprite(spr("blopspr"), 1, x, y, 1, 1, obr, rt::c_white, 1);
    draw_self();
}

void blopobj::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("obr", obr);
}

const ProjectileRow& orzechobj::row() const { return nut_row; }

void osyat::create() {
    LaneProjectile::create();
    // irandom includes its upper bound, so this gives 1 or 2, where the other kinds keep 1. The
    // value goes to the hurt and shield calls.
    losgen = 1 + irandom(1);
}

const ProjectileRow& osyat::row() const { return sting_row; }

void osyat::extras() {
    if (paused()) return;
    // Goes 0.4, 0.8, 1.2 and drops the remainder, so the wings change frame every third unpaused
    // step.
    sklicz += 0.4;
    if (sklicz >= 1) {
        sklicz = 0;
        animsk = animsk == 0 ? 1 : 0;
    }
}

void osyat::draw() {
    // The wings are drawn for the wasp boss; a sting wears them smaller.
    canvas().sprite(spr("skrzspr"), animsk, x, y - 30, 0.6 * sting_wings, 0.6 * sting_wings, 0,
                    rt::c_white, 0.9);
    draw_self();
}

void osyat::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("sklicz", sklicz);
    f("animsk", animsk);
}

const ProjectileRow& mosqp::row() const { return mosquito_row; }

const ProjectileRow& puszkaobj::row() const { return can_row; }
const ProjectileRow& worekpiachobj::row() const { return sandbag_row; }

void puszkaobj::extras() {
    // One full turn in 30 unpaused steps; the sandbag inherits this.
    if (!paused()) image_angle += 12;
}

const ProjectileRow& minaaiobj::row() const { return mine_row; }

const ProjectileRow& kulaenerobj::row() const { return ball_row; }

// Its hum plays once; the emitter goes with the ball, however it ends.
void kulaenerobj::extras() {
    rt::Emitter& e = owned.emitter(*this);
    // Stands before the paused test so that a change of volume is heard at once, even while
    // paused.
    e.set_gain(global.sfx);
    if (sndlicz == 0) {
        if (game().audio().has_sound("electricsnd")) e.play("electricsnd", false, 1);
        // Set even when the sound is missing, so the check is made only once.
        sndlicz = 1;
    }
    if (paused()) return;
    obranim = irandom(359);
    // Two steps a frame over frames 0, 1 and 2, so the sparks repeat every six unpaused steps, at
    // a new random angle in each step.
    animp += 0.5;
    if (animp >= 1) {
        animp = 0;
        animp2 = animp2 >= 2 ? 0 : animp2 + 1;
    }
}

void kulaenerobj::draw() {
    canvas().sprite(spr("pradyspr"), animp2, x, y, 1, 1, obranim, rt::c_white, 1);
    draw_self();
}

void kulaenerobj::describe(rt::Fields& f) {
    LaneProjectile::describe(f);
    f("animp", animp);
    f("animp2", animp2);
    f("obranim", obranim);
    f("sndlicz", sndlicz);
}

void register_lane_projectiles(rt::TypeRegistry& t) {
    t.add<ParticleKeeper>("ParticleKeeper");
    t.add_abstract<LaneProjectile>("LaneProjectile");
    t.add<gazobj, LaneProjectile>("gazobj");
    t.add<ataknietboss, LaneProjectile>("ataknietboss");
    t.add<blopobj, LaneProjectile>("blopobj");
    t.add<orzechobj, LaneProjectile>("orzechobj");
    t.add<osyat, LaneProjectile>("osyat");
    t.add<mosqp, LaneProjectile>("mosqp");
    t.add<puszkaobj, LaneProjectile>("puszkaobj");
    // Names puszkaobj, its direct base in C++, rather than LaneProjectile.
    t.add<worekpiachobj, puszkaobj>("worekpiachobj");
    t.add<minaaiobj, LaneProjectile>("minaaiobj");
    t.add<kulaenerobj, LaneProjectile>("kulaenerobj");
}

}  // namespace shambler
