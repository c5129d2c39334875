// The player's zombie: its tap economy, momentum, health, death and revival, lanes,
// statuses, ability timers, sounds, skeleton and drawing; its body box (its collision mask,
// struck by bullets and beams) and its feet box; and the spill of
// green particles over the brains counter when it dies.
#pragma once
#include <memory>

#include "core/object.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/skeleton.h"

namespace shambler {

/// Lane ys of the zombie's body, by `global.pozycja`.
inline constexpr double lane_body_y[3] = {220, 290, 360};

struct zombieobj : Obj {
    // Economy and health
    double sumaklik = 0, brzycia = 1, liczn = 0, czasdoklik = 0, opadanie = 0;
    // Lanes and statuses
    double zmianapoz = 0;
    double zadymiony = 0, timerdym = 0, podpalony = 0, timerpodp = 0;
    double zabulbiony = 0, timerbulb = 0, zelektryzowany = 0, timerelek = 0;
    double swarmniety = 0, swarmnietylicz = 0, liczobr = 0;
    // Abilities
    double timertarcz = 0, timerboost = 0, timeregen = 0, timerwyb = 0;
    // Hint, footsteps, smoke pulse, swarm drawing
    double infoload = 0, strzlicz1 = 0, strzlicz2 = 0, steplicz = 0, licznikal = 0, swal = 0;
    double pozycjax = 0, pozycjay = 0, imx = 1, animk1 = 0, animk2 = 0;
    // Spit attack
    double ugryzienie = 0, liczsp = 0;

    void create() override;
    void begin_step() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    /// The production sum S of umsterownik's twelve components (0 without one).
    double production_sum() const;
    bool smoked_or_burning() const { return zadymiony == 1 || podpalony == 1; }

private:
    void heal_popup(double amount);
    void drain_popup(double amount);
    void count_drain(double amount);
    void statuses();
    void production();
    void spit_attack();
    void lane_move();
    void tap();
    void not_held();
    void idle_decay();
    void walking_animation();
    void swarm();
    void abilities();
    void play_anim(const char* name, double speed);

    rt::Emitter groans_, steps_;
    std::unique_ptr<rt::SkeletonPlayer> skeleton_;
    rt::ParticleType tap_burst_, smoke_, flame_;
    std::unique_ptr<rt::ParticleSystem> tap_system_, smoke_system_, flame_system_;
    rt::ParticleEmitter* smoke_emitter_ = nullptr;
    double anim_speed_ = 1;
    // Directions of the swarm's drawing counters and the hint arrow: true rising.
    bool px_up_ = true, py_up_ = true, imx_up_ = true;
};

/// The feet box by which everything on the ground touches the zombie.
struct kolizjaobj : Obj {
    void create() override;
    void step() override;
    void draw() override {}
};

/// The green spill over the brains counter while the zombie lies dead.
struct partsysobj : Obj {
    double zat = 0;
    void create() override;
    void step() override;
    void draw() override {}
    void describe(rt::Fields& f) override { f("zat", zat); }

private:
    rt::ParticleType spill_;
    std::unique_ptr<rt::ParticleSystem> system_;
    rt::ParticleEmitter* emitter_ = nullptr;
};

}  // namespace shambler
