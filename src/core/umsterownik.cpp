/*
 * Keeps a room's shared state running around the zombie. Creation loads the save, and begin_step
 * publishes the zombie's momentum as global.pedswiata before the ordinary steps read it. Each step
 * then restores a vanished save, pulses the colours during a pause, checks whether the pause may
 * end, follows the open panels and refreshes the production components that the zombie later sums.
 */
#include "core/umsterownik.h"

#include <cmath>

#include "core/depths.h"
#include "core/save_files.h"
#include "core/zombie.h"
#include "platform/storage.h"

namespace shambler {

namespace {
const char* const component_names[12] = {
    "basiumprod", "advaumprod", "hardumprod", "jawsumprod", "biteumprod", "digeumprod",
    "fastumprod", "digaumprod", "polyumprod", "bactumprod", "unstumprod", "nemeumprod"};

// The order carries meaning: index k picks the matching name in component_names and the power of
// ten, so nemezis at k = 11 is weighted by 10^11.
double Global::* const production_levels[12] = {
    &Global::basice,     &Global::advance,      &Global::hardert,  &Global::jawstr,
    &Global::biteupg,    &Global::digestupg,    &Global::fastdigest, &Global::digestacidup,
    &Global::polymert,   &Global::bactsymb,     &Global::unstablem, &Global::nemezis};

// The panels whose curtain umsterownik lays, the last listed deciding its depth.
const char* const panels[] = {"informacjamenu", "informacjaguzik", "informacjaguzik2"};
}  // namespace

// Level 1 gives 0, level 2 gives (1 - 0.5) * 2 / 5 = 0.2 and level 3 gives (4 - 1) * 3 / 5 = 1.8.
double production_base(double level) {
    double l = level - 1;
    return (l * l - l / 2) * level / 5;
}

void umsterownik::create() {
    prod.fill(0);
    wczytaniestanu(game());
    depth = depths::state;
    colkol = 0;
    colswitch.fill(0);
    liczswcol.fill(0);
}

void umsterownik::begin_step() {
    // Runs before everyone: the world moves this step by the momentum as it stands now.
    const auto* z = find<zombieobj>();
    global.pedswiata = z ? z->sumaklik : 0;
}

void umsterownik::compute_production() {
    for (int k = 0; k < 12; ++k)
        prod[std::size_t(k)] = production_base(global.*production_levels[k]) * std::pow(10.0, k);
}

double umsterownik::production_sum() const {
    double s = 0;
    for (double c : prod) s += c;
    return s;
}

void umsterownik::step() {
    if (zapis_zniknal(game())) {
        domyslnyzapis(game());
        global.life = max_hp(global);
    }
    if (paused()) pulsbarw(global, colkol, colswitch, liczswcol);
    zwalnianiepauzy();
    follow_panels();
    compute_production();
}

// Each row climbs by 1 every 2 calls up to 38, then falls by 1 every 4 calls down to 0, about 76
// calls up and 152 down.
void pulsbarw(Global& g, double& colkol, std::array<double, 4>& colswitch,
              std::array<double, 4>& liczswcol) {
    colkol += 1;
    double* colours[4] = {&g.barw1, &g.barw2, &g.barw3, &g.barw4};
    for (std::size_t k = 0; k < 4; ++k) {
        if (colkol < 20.0 * double(k + 1)) continue;
        double& c = *colours[k];
        if (colswitch[k] == 0) {
            if (++liczswcol[k] >= 2) {
                c += 1;
                liczswcol[k] = 0;
            }
            if (c >= 38) {
                liczswcol[k] = 0;
                colswitch[k] = 1;
            }
        }
        if (colswitch[k] == 1) {
            if (++liczswcol[k] >= 4) {
                c -= 1;
                liczswcol[k] = 0;
            }
            if (c <= 0) {
                liczswcol[k] = 0;
                colswitch[k] = 0;
            }
        }
    }
}

void umsterownik::zwalnianiepauzy() {
    // A toggle that is not live counts as not closed, so its absence keeps the pause on. The cast
    // is unchecked: each name passed here must belong to a HudToggle.
    auto closed = [this](const char* name) {
        auto* b = static_cast<HudToggle*>(first_named(game(), name));
        return b && b->wcisniety == 0;
    };
    if (game().room_name() == "wybormisji") {
        if (closed("menuobj")) global.pause = 0;
    } else if (closed("umobj") && closed("umobj2") && closed("menuobj") && closed("aktywum")) {
        global.pause = 0;
    }
}

// One more than the panel's depth puts the curtain just behind it. With no panel live, the last
// depth stays.
void umsterownik::follow_panels() {
    for (const char* p : panels)
        if (auto* panel = first_named(game(), p)) depth = panel->depth + 1;
}

void umsterownik::draw() {
    if (game().room_name() == "glowny") return;
    if (first_named(game(), "endlevel") || any_named(game(), panels)) canvas().sprite(spr("zaslona"), 0, 480, 270, 4, 4, 0, 4210752, 0.7);
}

void umsterownik::describe(rt::Fields& f) {
    for (int k = 0; k < 12; ++k) f(component_names[k], prod[std::size_t(k)]);
    f("colkol", colkol);
}

}  // namespace shambler
