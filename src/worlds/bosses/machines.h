// The machine bosses of the City and the Laboratory (the jeep, the tank, the two robots):
// bosses with an engine or hum looped on their own emitter, smoke or thruster puffs, and for
// some a wreck of red-hot debris that goes on falling after they are gone. What they share
// beyond the boss rules lives here once.
#pragma once
#include "worlds/bosses/boss.h"

namespace shambler {

/// A size pulse that never runs: for the bosses that bob instead, whose bob keeps `powzm`.
inline constexpr SizePulse no_pulse{.d = 0, .hi = 1e300, .lo = -1e300, .start = 1};

/// The bob of the balloon and the drifter: `pozycjay` between −50 and 5, a pixel a step.
inline void bob(double& pozycjay, double& powzm) { pulse_between(pozycjay, powzm, 1, 5, -50); }

/// The throw of the balloon's fire bottle and the drifter's energy bomb: while `rzutlicz` is 0
/// a roll of 1 in 266 (`roll`) throws one from (x + 84, y − 84), unless the boss flees; the
/// lock then counts up and frees the next throw 119 steps later.
void throw_from_above(Boss& b, const char* bomb, double& roll, double& rzutlicz);

struct Machine : Boss {
protected:
    /// Its emitter at the game's effect volume, made on first use.
    rt::Emitter& emitter();
    /// Starts a sound looped on its emitter (nothing while the sound is not in the game).
    void start_loop(const char* sound, int priority);
    /// Stops the loop started last, if it still plays.
    void stop_loop();
    bool loop_playing() const;
    /// On a lane: y is 300, 370 or 440.
    bool on_lane() const { return y == 300 || y == 370 || y == 440; }
    /// The entry or the lane hop, depth −y and the spit test, whatever the zombie's state.
    void move_and_take_spit();
    /// The flight, the size pulse and the death test; a machine that dies bursts its debris,
    /// which plays out after it.
    void wreck_and_settle();
    /// A particle system of its own at a depth.
    rt::ParticleSystem& make_system(double d) { return owned.system(*this, d); }

    rt::ParticleSystem* debris_ = nullptr;  // null for a machine that leaves none

private:
    rt::VoiceId loop_{};
};

}  // namespace shambler
