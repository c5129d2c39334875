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

/// The zombie's five statuses (`dolegliwosci`), in the order its begin step runs them.
enum class Status { smoked, burning, slimed, electrified, swarmed };
inline constexpr Status all_statuses[] = {Status::smoked, Status::burning, Status::slimed,
                                          Status::electrified, Status::swarmed};

/// When a status takes its drain from the health.
enum class DrainWhen {
    idle,         // each unpaused step the walk button is not held, a popup every 5th
    every_fifth,  // every 5th unpaused step while health is above 0, with a popup
    every_step,   // every unpaused step, a popup every 5th
    never,
};

struct zombieobj;

/// One status as data: its flag and timer on the zombie, when it ends, what it drains and
/// how it shows. The zombie's statuses are one table of these, run by one loop.
struct StatusRow {
    double zombieobj::*flag;
    double zombieobj::*timer;
    double limit;           // ends once the timer reaches it
    bool ends_at_death;     // also ends at the first unpaused step with health at 0 or below
    bool ends_by_spit;      // a spit cures it
    bool locks_controls;    // no input on the walk and lane buttons
    bool late;              // runs at the end of the begin step instead of its start
    DrainWhen drain_when;
    double drain;           // health a draining step takes
    void (zombieobj::*tick)() = nullptr;  // extras while on, before the timer advances
    void (zombieobj::*end)() = nullptr;   // extras in every step whose end rule holds
    void (zombieobj::*look)() = nullptr;  // its look on the zombie
    bool look_under = false;              // drawn before the zombie's shadow and body
};

/// The row of a status.
const StatusRow& status_row(Status s);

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
    bool smoked_or_burning() const { return has(Status::smoked) || has(Status::burning); }
    /// True while the status is on.
    bool has(Status s) const { return this->*status_row(s).flag == 1; }
    /// Puts the status on; a setter that restarts the timer sets it to 0.
    void start(Status s, bool restart_timer);
    /// True while a status that locks the walk and lane buttons is on.
    bool controls_locked() const;
    /// Ends every status a spit cures; true when one was on.
    bool cure_by_spit();

private:
    friend const StatusRow& status_row(Status s);
    void heal_popup(double amount);
    void drain_popup(double amount);
    void count_drain(double amount);
    void run_statuses(bool late);
    void end_status(const StatusRow& r);
    void smoke_tick();
    void smoke_end();
    void burn_tick();
    void slime_end();
    void swarm_tick();
    void smoke_look();
    void slime_look();
    void electric_look();
    void swarm_look();
    void production();
    void spit_attack();
    void lane_move();
    void tap();
    void not_held();
    void idle_decay();
    void walking_animation();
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
