#include "worlds/enemies/road_city_runners.h"

#include "worlds/worlds.h"

namespace shambler {

namespace {

// The wasp stings hard and shows both popups beside the brains counter; it drops nothing.
constexpr ContactRow wasp_contact{
    .B = 90, .k = 0.9, .cut1 = 12, .brains_popup = BrainsPopup::after,
    .damage_popup = DamagePopup::brains, .momentum = 2, .grace = Grace::b,
    .effects = {"wybuch2obj"}, .count = 1, .bite_gate = true};

const RunnerRow wasp_row{
    .a = 1,
    .shield = {.count = 1},
    .death = {.window = 10, .effects = {"wybuch1obj", "wybuch2obj"}},
    .wobble = {.d = 0.02, .hi = 1.1, .lo = 0.9},
};

constexpr ContactRow boar_contact{
    .B = 30, .k = 0.3, .cut1 = 10, .brains_popup = BrainsPopup::after, .momentum = 1,
    .momentum_percent = true, .grace = Grace::b, .effects = {"wybuch1obj"}, .gene = true,
    .count = 1, .bite_gate = true};

// The boar rocks from 0 up to 10 degrees, then between −30 and 10.
const RunnerRow boar_row{
    .a = 1,
    .shield = {.caption = {{"BUM!", "KPOW!"}}, .gene = true, .count = 1},
    .death = {.window = 10, .caption = {{"BUM!", "KPOW!"}}, .effects = {"wybuch1obj"}},
    .wobble = {.d = 0.02, .hi = 1.5, .lo = 1.3, .e = 2, .ahi = 10, .alo = -30},
};

// Grace (a): during a red flash the bike only drops its gene and hits late.
constexpr ContactRow motor_contact{
    .B = 30, .k = 0.3, .cut1 = 10, .brains_popup = BrainsPopup::after, .momentum = 1,
    .momentum_percent = true, .grace = Grace::a, .effects = {"wybuch1obj"}, .gene = true,
    .count = 1, .bite_gate = true};

// Its death drops one gene always and a second when `losgen` is 1. The cap of 13 makes it
// slower above momentum 12 than at 9 to 12.
const RunnerRow motor_row{
    .a = 5,
    .shield = {.count = 1},
    .death = {.window = 10, .caption = {{"BOOM!", "KPOW!", "POW!!!"}},
              .effects = {"wybuch1obj"}, .extra_gene = true},
    .wobble = {.d = 0.02, .hi = 1, .lo = 0.98, .e = 1, .ahi = 4, .alo = -4},
    .delayed_hit = true,
};

// The late hit: a flat cost that Harder Skin does not soften.
constexpr double late_health = 50, late_momentum = 2, late_brains = 120;

constexpr const char* engine_sound = "motorsnd";

}  // namespace

// ---- the wasp ----

void osa1obj::create() {
    Runner::create();
    sprite_index = &spr("osa1spr");
    mask_index = &spr("osa1maska");  // it flies, yet meets the zombie's feet in its lane
    image_speed = 0.2;
    image_xscale = image_yscale = 1;
}

const RunnerRow& osa1obj::runner() const { return wasp_row; }
const ContactRow& osa1obj::contact() const { return wasp_contact; }

void osa1obj::extras() {
    if (paused()) return;
    sklicz += 0.4;
    if (sklicz >= 1) {
        sklicz = 0;
        animsk += 1;
        if (animsk >= 2) animsk = 0;
    }
}

void osa1obj::draw_under() {
    if (const auto* wings = game().assets().find_sprite("skrzspr"))
        canvas().sprite(*wings, animsk, x, y - 60, 0.5, 0.5, 0, rt::c_white, 0.9);
}

void osa1obj::describe(rt::Fields& f) {
    Runner::describe(f);
    f("sklicz", sklicz);
    f("animsk", animsk);
}

// ---- the boar ----

void dzikobj::create() {
    Runner::create();
    sprite_index = &spr("dzikspr");
    image_speed = 0.2;
    image_xscale = image_yscale = 1.5;
}

const RunnerRow& dzikobj::runner() const { return boar_row; }
const ContactRow& dzikobj::contact() const { return boar_contact; }

// ---- the motorbike ----

void motorobj::create() {
    Runner::create();
    owned.emitter(*this).set_gain(global.sfx);
    sprite_index = &spr("motorspr");
    image_speed = 0;
    image_index = 0;
    image_xscale = image_yscale = 1;
    obr = 0;
}

const RunnerRow& motorobj::runner() const { return motor_row; }
const ContactRow& motorobj::contact() const { return motor_contact; }

void motorobj::extras() {
    // One engine loop for every bike in play: when the sounding one goes, another takes over
    // on the next step.
    auto& audio = game().audio();
    auto& engine = owned.emitter(*this);
    if (audio.has_sound(engine_sound) && !audio.is_playing(engine_sound))
        engine.play(engine_sound, true, 1);
    engine.set_gain(global.sfx);
    const auto* z = find<zombieobj>();
    obr += 1 + (z ? z->sumaklik : 0);
}

void motorobj::on_exit() {
    if (game().audio().has_sound(engine_sound)) game().audio().stop(engine_sound);
    owned.free_emitter();
}

void motorobj::on_spent() {
    if (losgen == 1) drop_gene(*this, x, y);
}

void motorobj::delayed_blow() {
    global.life -= late_health;
    if (auto* z = find<zombieobj>()) z->sumaklik -= late_momentum;
    global.pieniadze = global.pieniadze >= late_brains ? global.pieniadze - late_brains : 0;
}

void motorobj::draw_body() {
    const rt::Sprite& wheel = spr("motorkolaspr");
    canvas().sprite(wheel, 0, x - 80, y, 0.6, 0.6, obr, rt::c_white, 1);
    canvas().sprite(wheel, 0, x + 52, y, 0.6, 0.6, obr, rt::c_white, 1);
    draw_self();
}

void motorobj::describe(rt::Fields& f) {
    Runner::describe(f);
    f("obr", obr);
}

void register_road_city_runners(rt::TypeRegistry& t) {
    t.add<osa1obj, Runner>("osa1obj");
    t.add<dzikobj, Runner>("dzikobj");
    t.add<motorobj, Runner>("motorobj");
}

}  // namespace shambler
