/*
 * Gives the machine bosses their shared stages: a looped sound held by its voice id, movement
 * followed by the spit test, and a wreck whose debris outlives the boss.
 */
#include "worlds/bosses/machines.h"

#include "worlds/bosses/boss_looks.h"

namespace shambler {

void throw_from_above(Boss& b, const char* bomb, double& roll, double& rzutlicz) {
    roll = b.irandom(265);
    if (roll == 4 && rzutlicz == 0) rzutlicz = 1;
    // The lock passes from 1 to 2 within this call, so one roll creates one bomb. In flight the
    // lock still runs, but nothing is thrown.
    if (rzutlicz == 1 && b.flight_flag == 0) create_named(b, bomb, b.x + 84, b.y - 84);
    if (rzutlicz > 0) {
        rzutlicz += 1;
        if (rzutlicz >= 120) rzutlicz = 0;
    }
}

rt::Emitter& Machine::emitter() {
    auto& e = owned.emitter(*this);
    e.set_gain(global.sfx);
    return e;
}

void Machine::start_loop(const char* sound, int priority) {
    if (game().audio().has_sound(sound)) loop_ = emitter().play(sound, true, priority);
}

void Machine::stop_loop() {
    if (loop_playing()) game().audio().stop(loop_);
    loop_ = rt::VoiceId::none;
}

bool Machine::loop_playing() const {
    return loop_ != rt::VoiceId::none && game().audio().is_playing(loop_);
}

void Machine::move_and_take_spit() {
    if (pozycjastartowa == 0) enter();
    else zmianalinii(*this, row().lanes, hop);
    depth = -y - row().depth_offset;
    spit_test();
}

void Machine::wreck_and_settle() {
    // Must precede settle(), which can end the boss. Clearing debris_ keeps the burst from
    // repeating.
    if (debris_ && live() && (lifen <= 0 || explosion_pulse(*this))) {
        debris_->burst(debris_particle(), x, y - 20, 55);
        owned.leave_behind(*this, *debris_);
        debris_ = nullptr;
    }
    settle();
}

}  // namespace shambler
