// The two dialogs of the menu: the progress reset `resetobj` (asks, then wipes all but the
// red genes and the volumes) and the options `optobj` with its two volume knobs, which
// follow one pattern, `suwakglosnosci`.
#pragma once
#include "core/object.h"

namespace shambler {

/// The progress-reset dialog: "OK" sets okdel, and the next step wipes and restarts the room.
struct resetobj : Obj {
    double okdel = 0, mussav = 1, sfxsav = 1;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

/// The options dialog: two volume tracks with their knobs, and "OK" to store them.
struct optobj : Obj {
    double gt1 = 0, col1 = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

/// A volume knob on its track; a member names the volume it sets.
struct suwakglosnosci : Obj {
    double przes = 0;
    int holder = -1;   // the pointer that pressed the knob, which it follows
    double grab = 0;   // where on the knob that pointer pressed, so a touch alone moves nothing

    void create() override;
    void end_step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual double& volume() const = 0;
    /// Where "sav.ini" keeps the volume: section and key.
    virtual const char* section() const = 0;
    virtual const char* key() const = 0;

    /// The knob's x for a volume and the volume for a knob x, on the track of a dialog at ox.
    static double knob_x(double ox, double v);
    static double knob_volume(double ox, double kx);
};

/// The effects volume knob.
struct suwsfxobj : suwakglosnosci {
    double& volume() const override { return global.sfx; }
    const char* section() const override { return "efekty"; }
    const char* key() const override { return "sfx"; }
};

/// The music volume knob.
struct suwmusobj : suwakglosnosci {
    double& volume() const override { return global.mus; }
    const char* section() const override { return "muzyka"; }
    const char* key() const override { return "mus"; }
};

/// Registers both dialogs and the knobs.
void register_dialogs(rt::TypeRegistry& t);

}  // namespace shambler
