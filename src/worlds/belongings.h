// What an instance owns of the audio and the particles, in one small owner: its emitter and
// its particle systems go with it, once, whatever the number of exits it takes in a step, and
// no type frees them by hand. A system handed to `leave_behind` outlives its owner and plays
// its particles out (a splash that must still fall after the projectile is gone).
#pragma once
#include <memory>
#include <vector>

#include "core/object.h"
#include "platform/audio.h"
#include "platform/particles.h"

namespace shambler {

class Belongings {
public:
    /// The owner's emitter, made on first use; its gain follows `global.sfx` when asked.
    rt::Emitter& emitter(Obj& owner);
    /// Frees the emitter now (its loops stop); later calls do nothing.
    void free_emitter() { emitter_.reset(); }
    /// A new particle system of the owner at a depth.
    rt::ParticleSystem& system(Obj& owner, double depth);
    /// The owner's systems, in the order they were made.
    std::vector<std::unique_ptr<rt::ParticleSystem>>& systems() { return systems_; }
    /// Hands a system to a keeper that lives until its last particle has died.
    void leave_behind(Obj& owner, rt::ParticleSystem& s);

private:
    rt::Emitter emitter_;
    std::vector<std::unique_ptr<rt::ParticleSystem>> systems_;
};

/// Keeps particle systems whose owner has gone until their particles have died.
struct ParticleKeeper : Obj {
    std::vector<std::unique_ptr<rt::ParticleSystem>> kept;
    void step() override;
    void draw() override {}
};

}  // namespace shambler
