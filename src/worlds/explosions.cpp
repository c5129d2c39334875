/*
 * Runs short blasts: a burst of particles, a sprite that swells and fades, and one sound. A
 * constant EffectTraits for each type holds the sprite, sound, depths and a function that builds
 * the particle parts; a type overrides traits() alone and Explosion does the rest. create() must
 * run first, as it fires the bursts and sets the starting size and alpha; step() then carries the
 * blast until its alpha runs out and it destroys itself. Contact rows name these effects by
 * string, so the registered names must match those strings.
 */
#include "worlds/explosions.h"

namespace shambler {

namespace {
using rt::make_colour;
using rt::ParticleAlpha;
using rt::ParticleColour;
using rt::ParticleType;

const rt::Sprite* smoke_sprite(const rt::Assets& a) { return a.find_sprite("dymczastkaspr"); }

// A spark or splash disc flying out in every direction.
ParticleType disc(ParticleColour colour, double gravity, int life_min, int life_max) {
    // Gravity pulls towards 270, which is down, so a higher value makes a splash drop sooner: 0.15
    // for the green discs against 0.01 for the fire.
    return {.size = {0.1, 0.4},
            .colour = colour,
            .speed = {5, 10, -0.02},
            .direction = {0, 359},
            .gravity = gravity,
            .gravity_direction = 270,
            .relative = true,
            .life_min = life_min,
            .life_max = life_max};
}

// The same disc turning on its own instead of along its flight.
ParticleType spinning(ParticleType t) {
    // `t` is a copy, so the disc it was built from keeps its own orientation.
    t.relative = false;
    t.orientation = {0, 359, 14, 1};
    return t;
}

// Drifts upwards, between 80 and 110 degrees, while it darkens from `from` and fades from `alpha`
// to nothing by the end of its life, so no puff vanishes abruptly.
ParticleType smoke(const rt::Assets& a, rt::Colour from, double alpha, double spin, int life_min,
                   int life_max) {
    return {.sprite = smoke_sprite(a),
            .size = {0.01, 0.02, 0.07},
            .colour = ParticleColour::two(from, make_colour(5, 5, 0)),
            .alpha = ParticleAlpha::two(alpha, 0),
            .speed = {1, 5, -0.02},
            .direction = {80, 110},
            .orientation = {0, 359, spin},
            .life_min = life_min,
            .life_max = life_max};
}

const ParticleColour fire = ParticleColour::three(make_colour(255, 255, 0), make_colour(255, 0, 0),
                                                  make_colour(25, 0, 0));
const ParticleColour green = ParticleColour::one(make_colour(31, 235, 0));

std::vector<EffectPart> wybuch1_parts(const rt::Assets& a) {
    // Changed after the call because smoke() takes no argument for these two fields; the other
    // effects keep their defaults.
    ParticleType s = smoke(a, make_colour(55, 55, 55), 1, 0.2, 110, 140);
    s.orientation.wiggle = 1;
    s.relative = true;
    return {{disc(fire, 0.01, 60, 120), 75}, {s, 2}};
}

// The one effect without smoke, so it has no use for the assets.
std::vector<EffectPart> schock_parts(const rt::Assets&) {
    return {{disc(ParticleColour::three(make_colour(100, 100, 255), make_colour(150, 150, 255),
                                        make_colour(200, 200, 255)),
                  0.01, 60, 120),
             75}};
}

std::vector<EffectPart> wybuch2_parts(const rt::Assets& a) {
    return {{disc(green, 0.15, 60, 120), 85},
            {smoke(a, make_colour(55, 55, 50), 1, 5, 110, 140), 2},
            {spinning(disc(fire, 0.01, 60, 120)), 35}};
}

std::vector<EffectPart> tarcz_parts(const rt::Assets& a) {
    ParticleType s = smoke(a, make_colour(55, 55, 50), 1, 5, 30, 80);
    // Shrinks the puff to a fifth, in keeping with the few particles of this small burst.
    s.xscale = s.yscale = 0.2;
    return {{spinning(disc(ParticleColour::three(rt::c_blue, rt::c_white, rt::c_navy), 0.01, 60, 90)), 2},
            {s, 1},
            {disc(green, 0.15, 30, 90), 2}};
}

std::vector<EffectPart> ener_parts(const rt::Assets& a) {
    return {{spinning(disc(ParticleColour::one(make_colour(29, 195, 255)), 0.01, 60, 120)), 35},
            {smoke(a, make_colour(55, 55, 50), 0.2, 5, 110, 140), 2},
            {disc(ParticleColour::one(make_colour(100, 200, 255)), 0.15, 60, 120), 85}};
}

// `parts` is a function and not a ready list because the smoke needs a sprite from the game's
// assets, which create() passes in. With depths 100 and 73, a blast at y 370 puts its sprite at
// -470 and its particles at -443; the types with 115 twice put both at -485.
const EffectTraits wybuch1{.sprite = "wybuch1spr", .sound = "wybuchso", .sprite_depth = 100,
                           .particle_depth = 73, .parts = wybuch1_parts};
const EffectTraits wybuch2{.sprite = "wybuch2spr", .sound = "wybuchso", .sprite_depth = 115,
                           .particle_depth = 115, .parts = wybuch2_parts};
const EffectTraits schock{.sprite = "schockspr", .sound = "schocksnd", .sprite_depth = 100,
                          .particle_depth = 73, .parts = schock_parts};
const EffectTraits tarcz{.sprite = "wybuchtarczspr", .sound = "shieldhitsnd", .sprite_depth = 115,
                         .particle_depth = 115, .parts = tarcz_parts};
const EffectTraits ener{.sprite = "wybuchenerspr", .sound = "schocksnd", .sprite_depth = 115,
                        .particle_depth = 115, .parts = ener_parts};
}  // namespace

const EffectTraits& wybuch1obj::traits() const { return wybuch1; }
const EffectTraits& wybuch2obj::traits() const { return wybuch2; }
const EffectTraits& schockexp::traits() const { return schock; }
const EffectTraits& wybuchtarczobj::traits() const { return tarcz; }
const EffectTraits& wybuchenerobj::traits() const { return ener; }

void Explosion::create() {
    const auto& t = traits();
    sprite_index = &spr(t.sprite);
    image_xscale = image_yscale = 0.5;
    image_alpha = 1;
    image_index = 0;
    // The frames do not advance by themselves; step() sets image_index from its own counters.
    image_speed = 0;
    depth = 0;
    sound_ = rt::Emitter(game().audio());
    for (const auto& part : t.parts(game().assets())) {
        // Each part gets a system of its own, kept in `systems_` so that step() can move its depth
        // and its particles live as long as the effect.
        systems_.push_back(std::make_unique<rt::ParticleSystem>(game(), -(y + t.particle_depth)));
        systems_.back()->burst(part.type, x, y, part.count);
    }
}

void Explosion::step() {
    const auto& t = traits();
    depth = -(y + t.sprite_depth);
    sound_.set_gain(global.sfx);
    image_xscale += 0.2;
    image_yscale += 0.2;
    // From 1 down by 0.015 a step reaches zero on step 67, when the scale has grown from 0.5 to
    // 13.9. Changing this value changes how long the blast and its particles last.
    image_alpha -= 0.015;
    for (auto& s : systems_) s->set_depth(-(y + t.particle_depth));
    // The counter runs 0.3, 0.6, 0.9, 1.2 and starts again from 0, so a frame lasts four steps:
    // frame 1 comes on step 4 and frame 4 on step 16.
    animlicz += 0.3;
    if (animlicz >= 1) {
        animlicz2 += 1;
        animlicz = 0;
    }
    // `animlicz2` goes on rising past 4, so the cap holds the last frame until the fade ends.
    image_index = std::min(animlicz2, 4.0);
    if (image_alpha <= 0) destroy();  // its particles go with its systems
    // Played from the first step, after the gain is set. The flag is set even when the sound is
    // not there, so the lookup happens once.
    if (sndlicz == 0) {
        if (game().audio().has_sound(t.sound)) sound_.play(t.sound, false, 1);
        sndlicz = 1;
    }
}

void Explosion::describe(rt::Fields& f) {
    f("animlicz", animlicz);
    f("animlicz2", animlicz2);
    f("sndlicz", sndlicz);
}

void register_explosions(rt::TypeRegistry& t) {
    // Registered as abstract because traits() is pure: an Explosion alone has no sprite, sound or
    // parts.
    t.add_abstract<Explosion>("Explosion");
    t.add<wybuch1obj, Explosion>("wybuch1obj");
    t.add<wybuch2obj, Explosion>("wybuch2obj");
    t.add<schockexp, Explosion>("schockexp");
    t.add<wybuchtarczobj, Explosion>("wybuchtarczobj");
    t.add<wybuchenerobj, Explosion>("wybuchenerobj");
}

}  // namespace shambler
