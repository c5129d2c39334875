// The abilities panel `informacjaum`, which slides in with `aktywum`, its four ability
// buttons (`guzikzdolnosci`: one base, four rows) that sell Boost, Shield, Regeneration and
// Explosion for red genes, and the Shield's look `tarczaumobj` circling the zombie. A purchase
// only raises a flag of `global`; the zombie times each ability and the enemies obey them.
#pragma once
#include "core/object.h"

namespace shambler {

/// The abilities panel: follows `aktywum` and keeps its four buttons.
struct informacjaum : Obj {
    void create() override;
    void step() override;
    void draw() override;
};

/// What an ability button differs in.
struct AbilityRow {
    double frame;       // its icon
    double dx;          // x from the panel's x
    double kosztum;     // its price in red genes
    double Global::* flag;
    bool needs_life;    // only while the zombie is alive (Boost)
    bool refused_while_running;  // a second purchase while it runs would buy nothing
};

struct AbilityButton : Obj {
    double kosztum = 0, pressed = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    virtual const AbilityRow& row() const = 0;

protected:
    /// Buys the ability when the genes and the member's condition allow.
    void buy();
    /// What the member sets beyond its flag (the Shield restarts its timers).
    virtual void on_bought() {}
};

struct boostum : AbilityButton {
    const AbilityRow& row() const override;
};
struct tarczum : AbilityButton {
    const AbilityRow& row() const override;

protected:
    void on_bought() override;
};
struct regenum : AbilityButton {
    const AbilityRow& row() const override;
};
struct kilalum : AbilityButton {
    const AbilityRow& row() const override;
};

/// The Shield's look: a ring that orbits the zombie, in front and behind by turns.
struct tarczaumobj : Obj {
    double scx = 1, swobr = 0, okraz = 0;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;
};

/// Registers the panel, the four buttons and the Shield's look.
void register_abilities(rt::TypeRegistry& t);

}  // namespace shambler
