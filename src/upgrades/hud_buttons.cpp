/*
 * Slides each HUD button between a rest and an open position and, on the way, makes or switches
 * off the panel it owns. A tap only flips `wcisniety`; the shared step then moves the button one
 * notch a step towards the matching end, with the distances and limits taken from constant rows.
 * That step acts on the alpha left by the previous step or draw, then renews it, and calls the
 * member's extra step last. Node prices come from the skill tree code, ability flags and the pause
 * from `global`. An open button raises the pause anew in each step it runs, and nothing here
 * lowers it.
 */
#include "upgrades/hud_buttons.h"

#include <string>

#include "core/controls.h"
#include "core/feedback.h"
#include "platform/font.h"
#include "upgrades/skill_trees.h"

namespace shambler {

namespace {

using A = AxisTest;

// Each list leaves out the button's own panel: alpha 0 also stops touches and sliding, so a button
// hidden by its own panel could not be tapped shut.
constexpr const char* umobj_hidden[] = {"informacjaguzik2", "informacjamenu", "informacjaum",
                                        "endlevel"};
constexpr const char* umobj2_hidden[] = {"informacjaguzik", "informacjamenu", "informacjaum",
                                         "endlevel"};
constexpr const char* menuobj_hidden[] = {"informacjaguzik", "informacjaguzik2", "informacjaum",
                                          "endlevel", "optobj"};
constexpr const char* aktywum_hidden[] = {"informacjaguzik", "informacjaguzik2",
                                          "informacjamenu", "endlevel"};
// The ability dials give way to the trees and the menu, but not to the level's end.
constexpr const char* dials_hidden_by[] = {"informacjaguzik", "informacjaguzik2",
                                           "informacjamenu"};

// The member table, one row a button.
const ToggleTraits umobj_row{
    .panel = "informacjaguzik", .sprite = "umguzikspr",
    .frame = 0, .scale = 1, .squash = 0.1, .create_x = 155,
    .rest_x = 155, .rest_y = 500, .open_x = 50, .open_y = 40,
    .slide = A::y, .open_step = -95,
    .open_end = {A::y, A::le, 40}, .rest_end = {A::y, A::ge, 500},
    .opens_when = {A::y, A::gt, 200}, .closes_when = {A::y, A::le, 200},
    .panel_when = {A::y, A::le, 499}, .panel_dx = 18, .panel_dy = 120, .panel_x = 173,
    .switch_off_at_rest = false, .hidden_by = umobj_hidden,
    .arrow_dx = 0, .arrow_dy = -2, .arrow_angle = 270};
// Opening accepts a tap at any y above 40, closing only once y has reached 40, while `umobj`
// splits both at 200. A `panel_x` above 0 wins over `panel_dx`, so the -680 is not read.
const ToggleTraits umobj2_row{
    .panel = "informacjaguzik2", .sprite = "umguzikspr",
    .frame = 1, .scale = 1, .squash = 0.1, .create_x = 805,
    .rest_x = 805, .rest_y = 500, .open_x = 910, .open_y = 40,
    .slide = A::y, .open_step = -95,
    .open_end = {A::y, A::le, 40}, .rest_end = {A::y, A::ge, 500},
    .opens_when = {A::y, A::gt, 40}, .closes_when = {A::y, A::le, 40},
    .panel_when = {A::y, A::le, 499}, .panel_dx = -680, .panel_dy = 120, .panel_x = 125,
    .switch_off_at_rest = false, .hidden_by = umobj2_hidden,
    .arrow_dx = 0, .arrow_dy = -2, .arrow_angle = 270};
// Both tap tests sit at the ends of the slide, so a tap in between changes nothing. Opening runs
// through x 900, 805, 710 and then 615, which snaps to 650.
const ToggleTraits menuobj_row{
    .panel = "informacjamenu", .sprite = "menuguzikspr",
    .frame = 0, .scale = 0.85, .squash = 0.2, .create_x = 920,
    .rest_x = 900, .rest_y = 140, .open_x = 650, .open_y = 140,
    .slide = A::x, .open_step = -95,
    .open_end = {A::x, A::le, 650}, .rest_end = {A::x, A::ge, 900},
    .opens_when = {A::x, A::ge, 900}, .closes_when = {A::x, A::le, 650},
    .panel_when = {A::x, A::le, 890}, .panel_dx = 0, .panel_dy = -64, .panel_x = 0,
    .switch_off_at_rest = true, .hidden_by = menuobj_hidden,
    .arrow_dx = 2, .arrow_dy = 0, .arrow_angle = 0};
// This row opens towards larger x, hence the positive step and the reversed comparisons. Created
// at 40, the button goes to -35 in its first closed step, which passes `x <= 60` and snaps to (60,
// 140). Opening takes eight steps: seven reach 585, the eighth 660, cut back to 600.
const ToggleTraits aktywum_row{
    .panel = "informacjaum", .sprite = "aktywumspr",
    .frame = 0, .scale = 0.85, .squash = 0.2, .create_x = 40,
    .rest_x = 60, .rest_y = 140, .open_x = 600, .open_y = 140,
    .slide = A::x, .open_step = 75,
    .open_end = {A::x, A::ge, 600}, .rest_end = {A::x, A::le, 60},
    .opens_when = {A::x, A::le, 60}, .closes_when = {A::x, A::ge, 600},
    .panel_when = {A::x, A::gt, 60}, .panel_dx = 95, .panel_dy = 0, .panel_x = 0,
    .switch_off_at_rest = false, .hidden_by = aktywum_hidden,
    .arrow_dx = 2, .arrow_dy = 0, .arrow_angle = 180};

bool exists_named(rt::Game& g, const char* type) { return first_named(g, type) != nullptr; }

}  // namespace

// The font and alignment stay set on the canvas after the call, so later text must choose its own.
void draw_gene_count(rt::Canvas& c, const Global& g, double x, double y, double n) {
    c.set_font(g.fontalt1);
    c.set_halign(rt::HAlign::centre);
    c.text(x + 10, y - 10, number_text(n),
           {.font = g.fontalt1, .halign = rt::HAlign::centre, .colour = rt::c_yellow,
            .gradient = rt::c_red, .xscale = 0.7, .yscale = 0.7});
}

// Inside this struct `x` and `y` are the enumerators of `Axis`, which is why the coordinates
// arrive as `bx` and `by`.
bool AxisTest::holds(double bx, double by) const {
    double v = axis == x ? bx : by;
    switch (cmp) {
        case lt: return v < value;
        case le: return v <= value;
        case gt: return v > value;
        case ge: return v >= value;
    }
    return false;
}

// ---- pierscienanim ----

void Ring::advance() {
    rotator += 12;
    // Steps of 12 reach 360 after 30 steps and wrap to 0, so the drawn angle runs from 0 to 348.
    if (rotator >= 359) rotator = 0;
    // Half a unit a step changes the frame every second step; frames 0 to 28 repeat after 58
    // steps.
    animtime += 0.5;
    if (animtime >= 1) {
        animspr += 1;
        animtime = 0;
    }
    if (animspr >= 29) animspr = 0;
}

void Ring::draw(rt::Canvas& c, const rt::Sprite& s, double x, double y, double scale,
                rt::Colour colour) const {
    c.sprite(s, animspr, x, y, scale, scale, rotator, colour, 1);
}

void Ring::draw_three(rt::Canvas& c, const rt::Sprite& s, double x, double y, double scale,
                      rt::Colour colour) const {
    for (double ds : {0.0, 0.01, 0.03}) draw(c, s, x, y, scale + ds, colour);
}

void Ring::describe(rt::Fields& f) {
    f("rotator", rotator);
    f("animspr", animspr);
    f("animtime", animtime);
}

// ---- wysuwanyguzik ----

void SlideButton::create() {
    const ToggleTraits& t = traits();
    sprite_index = &spr(t.sprite);
    image_speed = 0;
    image_index = t.frame;
    image_xscale = image_yscale = t.scale;
    image_angle = 0;
    image_alpha = 1;
    depth = -10000;
    // y is left to the closed step: the tree buttons slide to `rest_y`, the other two get it from
    // the snap.
    x = t.create_x;
}

rt::Instance* SlideButton::panel() const { return first_named(game(), traits().panel); }

void SlideButton::snap_to(double px, double py) {
    x = px;
    y = py;
}

// However many touches end in one step, `wcisniety` flips at most once. A tap in a position that
// the current state's test rejects is dropped.
void SlideButton::touch() {
    const ToggleTraits& t = traits();
    // The second callback assigns the normal scale instead of undoing the squash, so repeated
    // presses cannot add up to a distorted button.
    int acts = dotykguzika(
        *this, 0, 0, pressed,
        [&] { image_xscale += t.squash, image_yscale -= t.squash; },
        [&] { image_xscale = image_yscale = t.scale; });
    if (acts == 0) return;
    if (wcisniety == 0 && t.opens_when.holds(x, y)) wcisniety = 1;
    else if (wcisniety == 1 && t.closes_when.holds(x, y)) wcisniety = 0;
}

void SlideButton::open_step() {
    const ToggleTraits& t = traits();
    // The arrow counter swings between 0 and 14: on reaching 15 the first line flips `strzlicz2`
    // and the second at once takes it back to 14. One swing lasts 29 steps. Closing keeps the
    // counter, so the next opening goes on from there.
    if (strzlicz2 == 0 && ++strzlicz1 >= 15) strzlicz2 = 1;
    if (strzlicz2 == 1 && --strzlicz1 <= 0) strzlicz2 = 0;
    global.pause = 1;
    // Tested before the move, so the panel comes one step after the button leaves its rest.
    // `umobj` at y 500 fails `y <= 499` and moves to 405; the next step makes its panel at (173,
    // 525).
    if (t.panel_when.holds(x, y))
        create_once(game(), t.panel, t.panel_x > 0 ? t.panel_x : x + t.panel_dx, y + t.panel_dy,
                    depth);
    image_index = t.frame;
    (t.slide == AxisTest::x ? x : y) += t.open_step;
    // The last notch may overshoot, and the snap corrects it: `umobj` goes from 120 to 25 and is
    // set to 40.
    if (t.open_end.holds(x, y)) snap_to(t.open_x, t.open_y);
}

void SlideButton::closed_step() {
    const ToggleTraits& t = traits();
    // The rest test sees the position before this step's move. The menu button closes over 745,
    // 840 and 935, snapped to 900, so its panel goes in the fourth closed step; the other panels
    // go in the first.
    if (auto* p = panel(); p && (!t.switch_off_at_rest || t.rest_end.holds(x, y)))
        p->deactivate();
    image_index = t.frame;
    (t.slide == AxisTest::x ? x : y) -= t.open_step;
    // A button at rest still moves by one notch and is snapped back, so it ends each closed step
    // in the same place.
    if (t.rest_end.holds(x, y)) snap_to(t.rest_x, t.rest_y);
}

void SlideButton::step() {
    const ToggleTraits& t = traits();
    if (shown()) {
        touch();
        if (wcisniety == 1) open_step();
        else closed_step();
    }
    image_alpha = any_named(game(), t.hidden_by) ? 0 : 1;
    // Runs for a hidden button too, so prices stay current and the ability dials keep counting.
    step_extra();
}

void SlideButton::draw() {
    const ToggleTraits& t = traits();
    draw_self();
    // Hidden behind another panel, an open button stays frozen: no arrow, no further tilt.
    if (wcisniety == 1 && image_alpha > 0) {
        canvas().sprite(spr("strz1spr"), 0, x + t.arrow_dx * strzlicz1, y + t.arrow_dy * strzlicz1,
                        1 - strzlicz1 / 50, 1, t.arrow_angle, rt::c_white, 1);
        // The tilt adds up in draw. A swing adds 1 to 14 and then takes off 14 to 1, each divided
        // by 5, so with one draw a step it peaks at 21 and returns to its start.
        image_angle += strzlicz2 == 0 ? strzlicz1 / 5 : -strzlicz1 / 5;
    }
    draw_extra();
}

void SlideButton::describe(rt::Fields& f) {
    HudToggle::describe(f);
    f("strzlicz1", strzlicz1);
    f("strzlicz2", strzlicz2);
    f("pressed", pressed);
}

// ---- the tree buttons and their halo ----

void TreeButton::create() {
    SlideButton::create();
    depth = -5000;
}

void TreeButton::step_extra() {
    depth = paused() ? -10000 : -1000;
    ring.advance();
    zakm = 0;
    auto nodes = tree_nodes(tree());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // `prices_` has 12 places, the size of the larger tree; a tree with more nodes needs a
        // larger array. The loop does not stop at the first affordable node, because
        // `describe_prices` reports them all.
        prices_[i] = node_price(nodes[i], global);
        if (global.pieniadze >= prices_[i]) zakm = 1;
    }
}

void TreeButton::draw_extra() {
    if (paused()) return;
    rt::Colour c = zakm == 1 ? rt::c_lime : rt::c_red;
    ring.draw_three(canvas(), spr("postanim"), x, y, 0.185, c);
}

void TreeButton::describe_prices(rt::Fields& f, const char* prefix) {
    SlideButton::describe(f);
    f("zakm", zakm);
    ring.describe(f);
    auto nodes = tree_nodes(tree());
    // Names count from 1 in table order, `kup1` to `kup7` and `kud1` to `kud12`, so reordering the
    // node table changes which node a name stands for.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        f(std::string(prefix) + std::to_string(i + 1), prices_[i]);
}

const ToggleTraits& umobj::traits() const { return umobj_row; }
void umobj::describe(rt::Fields& f) { describe_prices(f, "kup"); }
const ToggleTraits& umobj2::traits() const { return umobj2_row; }
void umobj2::describe(rt::Fields& f) { describe_prices(f, "kud"); }

// ---- the menu button ----

const ToggleTraits& menuobj::traits() const { return menuobj_row; }

void menuobj::step() {
    SlideButton::step();
    if (game().room_name() != "glowny") return;
    // The main room holds its menu open for good, the button out of sight.
    x -= 95;
    // This slide replaces the shared one, which is skipped once `draw` has left alpha at 0. From
    // 900 x goes to 805, 710 and 650, and stays there.
    if (x <= 650) snap_to(650, 140);
    y = 140;
    create_once(game(), traits().panel, x, y - 64, depth);
    global.pause = 1;
    image_index = 0;
}

void menuobj::draw() {
    if (game().room_name() == "glowny" || exists_named(game(), "resetobj")) {
        // This does more than hide the button: the next shared step reads the 0 and takes no
        // touch, although it then sets alpha again.
        image_alpha = 0;
        return;
    }
    if (exists_named(game(), "optobj")) {
        draw_self();
        return;
    }
    SlideButton::draw();
}

// ---- the abilities button ----

const ToggleTraits& aktywum::traits() const { return aktywum_row; }

namespace {
// A dial counter: the sub-counter rises by `by` each step; at `at` the dial count gains 1.
void dial_count(double on, double& sub, double& count, double by, double at) {
    // An ability that is off clears both counters, so its next run starts with a full dial.
    if (on != 1) {
        sub = count = 0;
        return;
    }
    sub += by;
    if (sub >= at) {
        count += 1;
        sub = 0;
    }
}
}  // namespace

void aktywum::step_extra() {
    if (global.tarczaum != 1) timer1 = 30;
    if (global.regenerum != 1) timer2 = 30;
    if (global.boost != 1) timer3 = 30;
    if (paused()) return;
    // A dial frame lasts 24 steps for the Shield (0.5 a step up to 12), 2 for Regeneration and 10
    // for Boost. Going from 30 down to 0 would take 720, 60 and 300 unpaused steps.
    dial_count(global.tarczaum, licznik1, licznik2, 0.5, 12);
    dial_count(global.regenerum, licznik3, licznik4, 1, 2);
    dial_count(global.boost, licznik5, licznik6, 1, 10);
}

void aktywum::draw_extra() {
    auto& c = canvas();
    // Called even when the button's alpha is 0, so the dials need their own test for open panels.
    // Returning here drops the gene count as well.
    if (any_named(game(), dials_hidden_by)) return;
    const auto& dial = spr("spr_healthc");
    if (global.tarczaum == 1) c.sprite(dial, timer1 - licznik2, x, y, 1, 1, 0, 16776960, 1);
    if (global.regenerum == 1) {
        double s = global.tarczaum == 1 ? 1.4 : 1;
        c.sprite(dial, timer2 - licznik4, x, y, s, s, 0, rt::c_lime, 1);
    }
    // This dial sits on the `ruch` object instead of the button, and is left out when there is
    // none.
    if (global.boost == 1)
        if (const auto* walk = find<ruch>())
            c.sprite(dial, timer3 - licznik6, walk->x, walk->y, 1.4, 1.4, 0, 255, 1);
    if (!exists_named(game(), "endlevel")) draw_gene_count(c, global, x, y, global.genyczerw);
}

void aktywum::describe(rt::Fields& f) {
    SlideButton::describe(f);
    f("licznik1", licznik1);
    f("licznik2", licznik2);
    f("licznik3", licznik3);
    f("licznik4", licznik4);
    f("licznik5", licznik5);
    f("licznik6", licznik6);
    f("timer1", timer1);
    f("timer2", timer2);
    f("timer3", timer3);
}

void register_hud_buttons(rt::TypeRegistry& t) {
    t.add_abstract<SlideButton>("wysuwanyguzik");
    t.add<umobj, SlideButton>("umobj", -1);
    t.add<umobj2, SlideButton>("umobj2", -1);
    t.add<menuobj, SlideButton>("menuobj", -1);
    t.add<aktywum, SlideButton>("aktywum", -1);
}

}  // namespace shambler
