// The tutorial room's controller `tutorialster`: twelve pages over one picture of the level
// screen, each ringing one control with turning green rings and explaining it at the top.
#pragma once
#include <array>

#include "core/object.h"
#include "upgrades/hud_buttons.h"

namespace shambler {

/// One tutorial page: where its rings stand, their scale and the text.
struct TutorialPage {
    double x, y, s;
    const char* text;
};

/// The twelve pages in order.
extern const TutorialPage tutorial_pages[12];

struct tutorialster : Obj {
    Ring ring;  // the turning rings around the control of the page
    double colkol = 0;
    std::array<double, 4> liczswcol{}, colswitch{};

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

void register_tutorial(rt::TypeRegistry& t);

}  // namespace shambler
