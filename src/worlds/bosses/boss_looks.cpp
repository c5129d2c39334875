/*
 * Builds particle descriptions, each returned as a fresh value. Functions that take the assets
 * look a sprite up by name; the others set none. Fields left out keep the ParticleType defaults,
 * and those given must follow that type's declaration order.
 */
#include "worlds/bosses/boss_looks.h"

namespace shambler {

namespace {
using rt::make_colour;
using rt::ParticleAlpha;
using rt::ParticleColour;
}  // namespace

// Growing 0.01 a step, a puff born at 0.02 is about 1.6 in size after 160 steps, while its alpha
// runs down to 0.
rt::ParticleType exhaust_particle(const rt::Assets& a) {
    return {.sprite = a.find_sprite("dymczastkaspr"),
            .size = {0.01, 0.02, 0.01},
            .colour = ParticleColour::three(rt::c_white, make_colour(150, 150, 150),
                                            make_colour(5, 5, 0)),
            .alpha = ParticleAlpha::two(1, 0),
            .speed = {1, 3},
            .direction = {160, 180, -0.2, 1},
            .orientation = {0, 359, 1},
            .life_min = 160,
            .life_max = 190};
}

rt::ParticleType debris_particle() {
    return {.size = {0.1, 0.4},
            .colour = ParticleColour::three(rt::c_white, make_colour(128, 0, 0), rt::c_black),
            .blend = rt::Blend::add,
            .speed = {1, 3, -0.02},
            .direction = {0, 359},
            .gravity = 0.15,
            .gravity_direction = 270,
            .life_min = 20,
            .life_max = 60};
}

// A fixed speed of 5 over 5 to 8 steps keeps the plume 25 to 40 px long.
rt::ParticleType thruster_particle(const rt::Assets& a) {
    return {.sprite = a.find_sprite("ciagspr"),
            .size = {2, 2, -0.09},
            .xscale = 2,
            .yscale = 2,
            .alpha = ParticleAlpha::two(1, 0),
            .speed = {5, 5},
            .direction = {270, 270},
            .orientation = {0, 10},
            .life_min = 5,
            .life_max = 8};
}

rt::ParticleType flame_particle() {
    return {.size = {0.1, 0.3},
            .colour = ParticleColour::three(make_colour(255, 255, 0), make_colour(255, 0, 0),
                                            make_colour(25, 0, 0)),
            .speed = {2, 4},
            .direction = {85, 95},
            .life_min = 30,
            .life_max = 60};
}

// Gravity opposes the fan centred on 90 degrees: a drop launched along 90 at speed 9 turns back
// after 45 steps, within even the shortest life of 60.
rt::ParticleType splash_particle(const rt::Assets& a) {
    return {.sprite = a.find_sprite("czastkaspr"),
            .size = {0.3, 1, 0.01},
            .colour = ParticleColour::one(make_colour(95, 96, 24)),
            .speed = {6, 9},
            .direction = {30, 150},
            .gravity = 0.2,
            .gravity_direction = 270,
            .relative = true,
            .life_min = 60,
            .life_max = 90};
}

// Moves like debris_particle under weaker gravity: over 20 steps 0.06 adds 1.2 to the fall speed,
// where 0.15 adds 3.
rt::ParticleType dust_particle() {
    return {.size = {0.1, 0.4},
            .colour = ParticleColour::one(32768),
            .blend = rt::Blend::add,
            .speed = {1, 3, -0.02},
            .direction = {0, 359},
            .gravity = 0.06,
            .gravity_direction = 270,
            .life_min = 20,
            .life_max = 60};
}

rt::ParticleType rocket_smoke(const rt::Assets& a) {
    return {.sprite = a.find_sprite("dymczastkaspr"),
            .size = {0.1, 0.2, 0.02},
            .colour = ParticleColour::one(rt::c_white),
            .alpha = ParticleAlpha::two(0.8, 0),
            .speed = {0.2, 1, -0.02},
            .direction = {0, 0},
            .gravity = 0.01,
            .gravity_direction = 270,
            .orientation = {0, 359, 1, 1},
            .life_min = 120,
            .life_max = 180};
}

// No speed is set, so the trail comes from the bottle's own motion: at one particle a step, each
// living 10 to 40 steps, about 40 at most are alive together.
rt::ParticleType bottle_flame() {
    return {.size = {0.1, 0.4},
            .colour = ParticleColour::two(make_colour(255, 255, 0), make_colour(255, 0, 0)),
            .life_min = 10,
            .life_max = 40};
}

}  // namespace shambler
