// Things the zombie picks up along its lane: the checkpoint (its timer and its token) and
// the red gene that killed enemies drop.
#pragma once
#include "core/object.h"
#include "platform/audio.h"

namespace shambler {

/// The checkpoint timer: 30 unpaused seconds, then a token comes once the lane is clear.
struct zapisstanu : Obj {
    double setne = 0, sekundy = 0, subimh = 0;
    void create() override;
    void step() override;
    void draw() override {}
    void draw_screen() override;
    void describe(rt::Fields& f) override;
    /// Back to counting from 0.
    void restart_count() { setne = sekundy = subimh = 0; }
};

/// The checkpoint token: spins as it rolls left; the zombie's feet in its lane save the game.
struct saveobj : Obj {
    double scx = 1, swobr = 0, swobr1 = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

private:
    void finish();
    rt::Emitter sound_;
};

/// A red gene: springs up, bounces onto a lane, drifts with the world, taken in the lane.
struct gen : Obj {
    double predkosc = 10, podskok = 10, pozwyj = 370;
    double rozmx = 1, rozmy = 1, swi = 0, swh = 0, sww = 0;
    double obr = 0, liczobr = 0, liczrand = 50, kolizja = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

}  // namespace shambler
