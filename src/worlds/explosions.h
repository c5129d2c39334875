// The five explosion effects (`efektwybuchu`): each bursts its particles once, grows and
// fades its own sprite, plays one sound and goes after 67 steps, paused or not.
#pragma once
#include <memory>
#include <vector>

#include "core/object.h"
#include "platform/audio.h"
#include "platform/particles.h"

namespace shambler {

/// One burst of an effect: a particle type and how many.
struct EffectPart {
    rt::ParticleType type;
    int count;
};

/// What an effect differs in.
struct EffectTraits {
    const char* sprite;
    const char* sound;
    double sprite_depth;    // depth = −(y + this)
    double particle_depth;  // its particle systems' depth = −(y + this)
    std::vector<EffectPart> (*parts)(const rt::Assets&);
};

struct Explosion : Obj {
    double animlicz = 0, animlicz2 = 0, sndlicz = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;
    virtual const EffectTraits& traits() const = 0;

private:
    rt::Emitter sound_;
    std::vector<std::unique_ptr<rt::ParticleSystem>> systems_;
};

struct wybuch1obj : Explosion {
    const EffectTraits& traits() const override;
};
struct wybuch2obj : Explosion {
    const EffectTraits& traits() const override;
};
struct schockexp : Explosion {
    const EffectTraits& traits() const override;
};
struct wybuchtarczobj : Explosion {
    const EffectTraits& traits() const override;
};
struct wybuchenerobj : Explosion {
    const EffectTraits& traits() const override;
};

/// Registers the five effects.
void register_explosions(rt::TypeRegistry& t);

}  // namespace shambler
