// The game-state controller that stands in every level room and the menu rooms: it loads
// the state at room start, re-creates a vanished save, turns the PRODUCTION levels into
// production components, releases the pause, pulses the menu colours and lays the curtain
// under open panels.
#pragma once
#include <array>

#include "core/object.h"

namespace shambler {

/// The colour pulse of the four menu rows while paused (`pulsbarw`), on a caller's counters:
/// colkol counts the paused steps, and row k joins once it reaches 20 (k + 1).
void pulsbarw(Global& g, double& colkol, std::array<double, 4>& colswitch,
              std::array<double, 4>& liczswcol);

/// The base production f(L) of a PRODUCTION level L.
double production_base(double level);

struct umsterownik : Obj {
    // Production components basiumprod .. nemeumprod (k = 0 .. 11).
    std::array<double, 12> prod{};
    double colkol = 0;
    std::array<double, 4> colswitch{}, liczswcol{};

    void create() override;
    void begin_step() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    /// The production sum S.
    double production_sum() const;
    /// Recomputes the twelve components from the current levels.
    void compute_production();

private:
    void zwalnianiepauzy();
    void follow_panels();
};

}  // namespace shambler
