// The tank's shelling chain: two rockets rise off the top of the view; each, as it leaves,
// places the two target markers (if none stands) on random lanes in front of the zombie;
// after 40, 60 or 100 steps each marker calls down its own falling rocket from 600 px up,
// and when that rocket reaches it the marker explodes, hurting the zombie if it stands in
// that lane. `ostrzalobj1` runs also while paused and ignores the Explosion pulse; its twin
// `ostrzalobj2` stands still while paused and the pulse removes it.
#pragma once
#include "worlds/belongings.h"
#include "worlds/contact.h"

namespace shambler {

/// A rocket rising from the tank. It never touches the zombie.
struct rakietaobj : Obj {
    double ksp = 0.002, los1 = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

private:
    Belongings owned;
    rt::ParticleSystem* trail_ = nullptr;
};

/// A target marker on a lane at x 220.
struct Marker : Obj {
    double timer1 = 40, ostrzelany = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    virtual bool runs_while_paused() const = 0;
    virtual bool pulse_removes() const = 0;
    virtual bool rocket_falling() const = 0;
    virtual void call_rocket() = 0;
};

struct ostrzalobj1 : Marker {
protected:
    bool runs_while_paused() const override { return true; }
    bool pulse_removes() const override { return false; }
    bool rocket_falling() const override;
    void call_rocket() override;
};

struct ostrzalobj2 : Marker {
protected:
    bool runs_while_paused() const override { return false; }
    bool pulse_removes() const override { return true; }
    bool rocket_falling() const override;
    void call_rocket() override;
};

/// A rocket falling onto its marker, drawn upside down. One whose marker has gone leaves
/// below the view.
struct FallingRocket : Obj {
    double ksp = 0.002, los1 = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

protected:
    virtual Marker* marker() const = 0;

private:
    Belongings owned;
    rt::ParticleSystem* trail_ = nullptr;
};

struct rakietaud1 : FallingRocket {
protected:
    Marker* marker() const override { return find<ostrzalobj1>(); }
};

struct rakietaud2 : FallingRocket {
protected:
    Marker* marker() const override { return find<ostrzalobj2>(); }
};


}  // namespace shambler
