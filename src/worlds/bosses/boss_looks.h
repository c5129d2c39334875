// The particle looks that the Road, City and Laboratory bosses and their projectiles share:
// engine exhaust, the red-hot debris of a wreck, the thrusters of the hovering machines, the
// balloon's burner flame, the deer's splash and dust, the rockets' smoke trail and the fire
// bottle's flames. Each is a fixed set of numbers, built where it is used.
#pragma once
#include "platform/assets.h"
#include "platform/particles.h"

namespace shambler {

/// Exhaust of the jeep and the tank: smoke drifting back and up, white to black.
rt::ParticleType exhaust_particle(const rt::Assets& a);
/// Debris of the jeep and the robots: hot sparks falling, white through dark red to black.
rt::ParticleType debris_particle();
/// A Laboratory boss's thruster puff, straight down.
rt::ParticleType thruster_particle(const rt::Assets& a);
/// The balloon's burner flame, rising.
rt::ParticleType flame_particle();
/// The deer's leap splash.
rt::ParticleType splash_particle(const rt::Assets& a);
/// The deer's green death dust.
rt::ParticleType dust_particle();
/// The rockets' smoke trail.
rt::ParticleType rocket_smoke(const rt::Assets& a);
/// One flame of the fire bottle's trail.
rt::ParticleType bottle_flame();

}  // namespace shambler
