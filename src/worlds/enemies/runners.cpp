/*
 * Runs the step and the drawing the runners share, and supplies the rows and looks of the sewer
 * rat and the bat. Runner::step() reads a member's rows and calls its hooks at fixed points. Its
 * later stages ask live() again, because an earlier one may already have ended the runner. kolizja
 * goes from 0 to 1 at the first contact and the step never puts it back, so a runner makes contact
 * once.
 */
#include "worlds/enemies/runners.h"

namespace shambler {

namespace {

// The rat's bite by look: the bigger the rat, the deeper the cut.
constexpr ContactRow rat_rows[4] = {
    {.B = 30, .k = 0.3, .cut1 = 15, .brains_popup = BrainsPopup::before,
     .momentum = 1, .momentum_percent = true, .grace = Grace::c, .effects = {"wybuch1obj"},
     .gene = true, .count = 1, .bite_gate = true},
    {.B = 50, .k = 0.5, .cut1 = 10, .cut2 = 80, .brains_popup = BrainsPopup::after,
     .momentum = 1, .momentum_percent = true, .grace = Grace::c, .effects = {"wybuch1obj"},
     .gene = true, .count = 1, .bite_gate = true},
    {.B = 70, .k = 0.7, .cut1 = 9, .cut2 = 40, .brains_popup = BrainsPopup::after,
     .momentum = 1, .momentum_percent = true, .grace = Grace::c, .effects = {"wybuch1obj"},
     .gene = true, .count = 1, .bite_gate = true},
    {.B = 90, .k = 0.9, .cut1 = 8, .cut2 = 20, .brains_popup = BrainsPopup::after,
     .momentum = 1, .momentum_percent = true, .grace = Grace::c, .effects = {"wybuch1obj"},
     .gene = true, .count = 1, .bite_gate = true},
};

const RunnerRow rat_row{
    .a = 1,
    .shield = {.caption = {{"BUM!", "KPOW!"}}, .flash = Flash::white_if_none, .gene = true,
               .count = 1},
    .death = {.window = 10, .caption = {{"BOOM", "KPOW!"}}, .effects = {"wybuch1obj"}},
    .wobble = {.d = 0.02, .hi = 1.5, .lo = 1.3, .e = 2, .ahi = 20, .alo = -20},
};

constexpr ContactRow bat_contact{
    .B = 90, .k = 0.9, .cut1 = 10, .brains_popup = BrainsPopup::after, .momentum = 2,
    .grace = Grace::b, .effects = {"wybuch2obj", "wybuch1obj"}, .gene = true, .count = 1,
    .bite_gate = true};

const RunnerRow bat_row{
    .a = 1,
    .shield = {.caption = {{"BUM!", "KPOW!"}}, .flash = Flash::red_always, .gene = true,
               .count = 1},
    .death = {.window = 20, .caption = {{"BOOM!", "KPOW!"}}, .effects = {"wybuch1obj"}},
    .wobble = {.d = 0.02, .hi = 1.1, .lo = 0.9},
};

}  // namespace

// The clamp keeps the index inside the four rows: look 7 would read row 3 and look -1 row 0.
const ContactRow& rat_contact(int look) { return rat_rows[std::clamp(look, 0, 3)]; }

// ---- the family ----

void Runner::create() {
    // irandom() includes its bound, so this is 1 or 2, drawn once and handed to every later
    // outcome.
    losgen = 1 + irandom(1);
    depth = -y;
    kolizja = 0;
}

Scroll Runner::scroll() const {
    return {.a = runner().a, .k = 1, .c = 13, .variant = Scroll::Variant::never_rightward};
}

// on_exit() runs before destroy(), while the runner is still live. The count is not touched here:
// a caller whose outcome row takes it calls this directly, the others subtract first.
bool Runner::exit() {
    if (!live()) return false;
    on_exit();
    destroy();
    return true;
}

// Testing live() before the subtraction keeps a second call from taking the count twice.
void Runner::leave() {
    if (!live()) return;
    global.przeciwnicy -= 1;
    exit();
}

void Runner::step() {
    const RunnerRow& r = runner();
    extras();
    depth = -y;
    Scroller::step();
    const ContactRow& c = contact();
    const auto* z = find<zombieobj>();
    // A row with bite_gate needs a zombie whose ugryzienie is 0, so without a zombie the gate
    // stays shut. A row without the flag is always open.
    bool gate = !c.bite_gate || (z && z->ugryzienie == 0);
    if (live() && kolizja == 0 && gate && meets_feet(*this)) {
        kolizja = 1;
        // A row whose shield is not tested deals its ordinary contact even while the Shield runs.
        if (global.tarczaum == 0 || !r.shield.tested) {
            // Any result but a hurt leaves the runner in play with kolizja at 1, so it cannot make
            // contact again.
            if (obrazenia(*this, c, losgen) == Hit::hurt) exit();
            else on_spent();
        } else {
            odbicietarczy(*this, r.shield, losgen);
            exit();
        }
    }
    // kolizja is not asked, so a runner left in play after its contact can still be killed.
    if (live() && (meets_spit(*this, r.death.window) || explosion_pulse(*this))) {
        smiercwroga(*this, r.death, losgen);
        exit();
    }
    // The blow is tested before the end, so it still lands if both fall on one step. No outcome
    // row stands behind this exit, hence the subtraction by hand.
    if (r.delayed_hit && kolizja == 1 && live()) {
        if (delayed.falls()) delayed_blow();
        if (delayed.over()) {
            global.przeciwnicy -= 1;
            exit();
        }
    }
    kolysanie(*this, r.wobble, powzm, obzm);
}

void Runner::draw() {
    const RunnerRow& r = runner();
    if (r.delayed_hit && kolizja == 1) delayed.frame();
    draw_under();
    shadow_and_highlight(*this, r.shadow_dy, r.shadow_scale);
    draw_body();
}

void Runner::describe(rt::Fields& f) {
    f("losgen", losgen);
    f("kolizja", kolizja);
    f("liczskal", delayed.liczskal);
    f("liczkol", delayed.liczkol);
    f("odej", delayed.odej);
    f("powzm", powzm);
    f("obzm", obzm);
}

// ---- the Sewers runners ----

void szczury::create() {
    Runner::create();
    sprite_index = &spr("szczuryspr");
    image_speed = 0;
    image_index = irandom(3);  // the look, fixed for life
    image_xscale = image_yscale = 1.5;
}

const RunnerRow& szczury::runner() const { return rat_row; }
const ContactRow& szczury::contact() const { return rat_contact(look()); }

void nietoper::create() {
    Runner::create();
    sprite_index = &spr(irandom(1) == 0 ? "nietoperspr" : "nietoper2spr");
    image_speed = 0.2;
    image_xscale = image_yscale = 1;
}

const RunnerRow& nietoper::runner() const { return bat_row; }
const ContactRow& nietoper::contact() const { return bat_contact; }

void register_runners(rt::TypeRegistry& t) {
    t.add_abstract<Runner>("Runner");
    t.add<szczury, Runner>("szczury");
    t.add<nietoper, Runner>("nietoper");
}

}  // namespace shambler
