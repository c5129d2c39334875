// The 24 level buttons of `wybormisji`: one pattern, `guzikpoziomu`, showing its level as
// locked, open or done by the unlock chain `lancuchpoziomow`; a tap on an open button enters
// its level. A member differs only in its level number N.
#pragma once
#include "core/object.h"

namespace shambler {

struct guzikpoziomu : Obj {
    double pressed = 0, liczanim = 0, liczanim1 = 0, unosz = 0, unosz1 = 0;
    double wah1 = 0, sw1 = 0, drganie1 = 60;

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual int level() const = 0;

    /// The frame the unlock chain gives level n (0 locked, 1 open, 2 done) from the flags,
    /// or -1 where the frame stays as it is.
    static int chain_frame(const Global& g, int n, bool pressed);

private:
    void state_from_flags();
    void input();
    void animate_padlock();
};

template <int N>
struct lvl : guzikpoziomu {
    int level() const override { return N; }
};

/// Registers the pattern and lvl1 .. lvl24.
void register_level_buttons(rt::TypeRegistry& t);

/// Where button N stands in wybormisji.
std::pair<double, double> level_button_place(int n);

}  // namespace shambler
