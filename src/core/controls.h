// The four touch controls of a level (walk, lane up, lane down, spit), the spit itself and
// the inert gene marker.
#pragma once
#include "core/object.h"

namespace shambler {

/// Lane up: pinned at the left edge above the lane-down button.
struct gora : Obj {
    double pressed = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override { f("pressed", pressed); }

protected:
    virtual void act();
    virtual void pin();
};

/// Lane down: as `gora`, a frame further and without the pad.
struct dol : gora {
    void create() override;
    void draw() override;

protected:
    void act() override;
    void pin() override;
};

/// The walk button: its press is the zombie's tap.
struct ruch : Obj {
    double pressed = 0, czasdop = 0, swal = 0, col = rt::c_white;
    void create() override;
    void begin_step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

/// The spit button with its cooldown dial.
struct ugryobj : Obj {
    double pressed = 0, liczug = 0, liczhe = 0, liczoph = 0, animodej = 30;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    /// Steps between spits at the current Spit Cooldown level.
    double cooldown() const { return 480 - 20 * global.spittimer; }
};

/// A spit flying along the zombie's lane.
struct spitobj : Obj {
    void create() override;
    void step() override;
};

/// An invisible marker the level controllers keep; nothing depends on it.
struct genyczerwobj : Obj {
    double genaktyw = 0;
    void create() override;
    void draw() override {}
    void describe(rt::Fields& f) override { f("genaktyw", genaktyw); }
};

}  // namespace shambler
