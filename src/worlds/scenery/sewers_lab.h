// The scenery of the Sewers and the Laboratory: the chained floor, water and wall strips that
// the spawners lay at room start, the pieces they lay on their own (the upper-wall extras)
// and the Sewers' canal junk and wall decorations. None of them touches the zombie; all of
// them move by przewijanie at the momentum the step began with.
#pragma once
#include <memory>

#include "platform/particles.h"
#include "platform/types.h"
#include "worlds/scenery/scroll.h"

namespace shambler {

// ---- Sewers ----

/// The walkway floor, under the stone vault, with its decal and railings. Lays its successor
/// early (at x 540) and hangs the upper-wall extras when none are up.
struct podlogaobj : Chained<podlogaobj> {
    double wybn = 0, bar1 = 0, bar2 = 0;
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -960; }
    double chain_x() const override { return 540; }
};

/// What sets the two canal strips apart.
struct WaterRow {
    const char* sprite;  // the water itself
    double alpha;
    int overlays;        // frames of the surface overlay to choose from
    double depth;
    Scroll scroll;
};

/// What the two canal strips share: the water and one of its surface overlays over it.
template <class Self>
struct Water : Chained<Self> {
    double wybn = 0;
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return Self::row.scroll; }
    double removal_x() const override { return -960; }
};

/// The near canal water, half see-through so that the junk looks afloat; toxic vapour rises
/// from it in a particle system of its own that goes with the strip.
struct fale : Water<fale> {
    static const WaterRow row;
    void create() override;
    void begin_step() override;
    void step() override;
    /// Adds `opary`, the vapour still in the air (read only).
    void describe(rt::Fields& f) override;

private:
    rt::ParticleType vapour_;
    std::unique_ptr<rt::ParticleSystem> system_;
};

/// The far canal water, along the far wall.
struct fale2 : Water<fale2> {
    static const WaterRow row;
};

/// Pipes and cables under the vault: three pieces, each shown or not, at most one set up.
struct dodatki2obj : Scroller {
    double sprite1ch = 0, sprite2ch = 0, dalpha1 = 0, dalpha2 = 0, losy = 100;
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -960; }
};

/// A piece of junk floating down the canal, bobbing and rocking even while paused.
struct beczkaobj : Scroller {
    double los = 0, powzm = 0, wznpoz = 0, obzm = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -200; }
};

/// Something on the far wall: moss, cracks, a lamp, a drain outlet, a grate...
struct nascienneobj : Scroller {
    void create() override;
    void step() override;
    Scroll scroll() const override;
    double removal_x() const override { return -1000; }
};

// ---- Laboratory ----

/// The corridor's glass-walled back wall with its fans, and the tiled floor before it.
struct podlogalabobj : Chained<podlogalabobj> {
    double wybn = 0, labsciana = 0, wentchoose1 = 0, wentchoose2 = 0, liczwyw = 0, liczwys = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -960; }
};

/// The row of seven lab machines seen through the glass.
struct obiekty1lab : Chained<obiekty1lab> {
    double ob[7] = {};
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -1960; }
};

/// The far lab's benches and shelves, behind the machines.
struct obiekty2lab : Chained<obiekty2lab> {
    void create() override;
    Scroll scroll() const override;
    double removal_x() const override { return -1960; }
};

/// Registers the Laboratory's scenery; part of register_scenery_sewers_lab.
void register_scenery_lab(rt::TypeRegistry& t);

}  // namespace shambler
