/*
 * Runs the ability buttons and the Shield's look. The panel creates the four buttons, which share
 * the behaviour of AbilityButton and differ by the row each returns; every step they count
 * presses, try to buy and follow the panel. A purchase spends genyczerw and sets the row's flag in
 * the shared globals, and tarczaumobj destroys itself once its flag is back at 0.
 */
#include "upgrades/abilities.h"

#include "core/zombie.h"
#include "upgrades/hud_buttons.h"

namespace shambler {

namespace {

using G = Global;

// The four ability buttons, Boost leftmost.
const AbilityRow boost_row{.frame = 3, .dx = -220, .kosztum = 0, .flag = &G::boost,
                           .needs_life = true, .refused_while_running = false};
const AbilityRow shield_row{.frame = 0, .dx = -100, .kosztum = 2, .flag = &G::tarczaum,
                            .needs_life = false, .refused_while_running = false};
// With refused_while_running set, a purchase is turned down while the flag is 1; the Shield,
// without it, can be bought again and is charged again.
const AbilityRow regen_row{.frame = 1, .dx = 20, .kosztum = 5, .flag = &G::regenerum,
                           .needs_life = false, .refused_while_running = true};
const AbilityRow explosion_row{.frame = 2, .dx = 140, .kosztum = 12, .flag = &G::wybuchum,
                               .needs_life = false, .refused_while_running = true};

}  // namespace

// ---- the panel ----

void informacjaum::create() {
    sprite_index = &spr("tlohp");
    image_speed = 0;
    depth = -9998;
    for (const char* b : {"boostum", "tarczum", "regenum", "kilalum"}) {
        // A button that already exists is kept, so creating the panel again makes no second set.
        if (first_named(game(), b)) continue;
        // The cast holds only because these four names are registered with types derived from
        // AbilityButton.
        auto* button = static_cast<AbilityButton*>(
            game().room().create(game().types().get(b), x, y, depth));
        button->x = x + button->row().dx;  // in place from the first frame on
    }
}

void informacjaum::step() {
    if (const auto* b = find<aktywum>()) x = b->x - 260;
    image_alpha = 1;
}

void informacjaum::draw() {
    canvas().sprite(*sprite_index, 0, x, y, 1, 1, 0, rt::make_colour(126, 32, 180), 1);
}

// ---- guzikzdolnosci ----

void AbilityButton::create() {
    sprite_index = &spr("zdolnoscispr");
    image_speed = 0;
    image_index = row().frame;
    image_xscale = image_yscale = 0.75;
    depth = -10001;
    kosztum = row().kosztum;
}

// All refusals come before on_bought, so a refused press changes and costs nothing. A balance
// equal to the price is enough: 5 with a price of 5 leaves 0.
void AbilityButton::buy() {
    const AbilityRow& r = row();
    const auto* z = find<zombieobj>();
    if (r.needs_life && !(z && z->brzycia == 1)) return;
    if (r.refused_while_running && global.*r.flag == 1) return;
    if (global.genyczerw < kosztum) return;
    on_bought();
    global.genyczerw -= kosztum;
    global.*r.flag = 1;
}

void AbilityButton::step() {
    int acts = dotykguzika(
        *this, 0, 0, pressed, [this] { image_xscale += 0.2, image_yscale -= 0.2; },
        [this] { image_xscale = image_yscale = 0.75; });
    // Each act is a purchase of its own, checked afresh: of two acts on regenum in one step, the
    // second finds the flag set and is refused.
    for (int i = 0; i < acts; ++i) buy();
    if (const auto* panel = find<informacjaum>()) {
        x = panel->x + row().dx;
        y = panel->y;
    } else {
        // The buttons don't outlive their panel.
        destroy();
    }
}

void AbilityButton::draw() {
    draw_self();
    draw_gene_count(canvas(), global, x, y, kosztum);
}

void AbilityButton::describe(rt::Fields& f) {
    f("kosztum", kosztum);
    f("pressed", pressed);
}

const AbilityRow& boostum::row() const { return boost_row; }
const AbilityRow& tarczum::row() const { return shield_row; }
const AbilityRow& regenum::row() const { return regen_row; }
const AbilityRow& kilalum::row() const { return explosion_row; }

void tarczum::on_bought() {
    if (auto* b = find<aktywum>()) b->licznik1 = b->licznik2 = 0;
    if (auto* z = find<zombieobj>()) z->timertarcz = 0;
}

// ---- the Shield's look ----

void tarczaumobj::create() {
    sprite_index = &spr("tarczaumspr");
    image_speed = 0;
    image_index = 0;
    image_alpha = 0.7;
}

// Fakes a turn by narrowing and widening the sprite. okraz runs 0, 1, 2, 3: widening and narrowing
// on one side, then the same on the other. swobr is 1 while scx grows and flips at 0.04 and 1.
void tarczaumobj::step() {
    image_xscale = scx;
    if (scx <= 0.04 && swobr == 0) swobr = 1;
    if (swobr == 1) {
        if (okraz == 1) okraz = 2;
        else if (okraz == 3) okraz = 0;
        scx += 0.055;
    }
    if (scx >= 1 && swobr == 1) swobr = 0;
    if (swobr == 0) {
        if (okraz == 0) okraz = 1;
        else if (okraz == 2) okraz = 3;
        scx -= 0.055;
    }
    if (const auto* z = find<zombieobj>()) y = z->y - 50;
    const auto* feet = find<kolizjaobj>();
    const double feet_depth = feet ? feet->depth : depth;
    // The first half of the turn moves right at a depth 10 below that of kolizjaobj, the second
    // moves left, flatter, at 10 above it.
    if (okraz <= 1) {
        depth = feet_depth - 10;
        image_yscale = 1;
        x += 5;
    } else {
        depth = feet_depth + 10;
        image_yscale = 0.8;
        x -= 5;
    }
    if (global.tarczaum == 0) destroy();
}

void tarczaumobj::describe(rt::Fields& f) {
    f("scx", scx);
    f("swobr", swobr);
    f("okraz", okraz);
}

void register_abilities(rt::TypeRegistry& t) {
    t.add<informacjaum>("informacjaum");
    // The base must be registered before the four buttons, because add looks up the parent's index
    // at once.
    t.add_abstract<AbilityButton>("guzikzdolnosci");
    t.add<boostum, AbilityButton>("boostum");
    t.add<tarczum, AbilityButton>("tarczum");
    t.add<regenum, AbilityButton>("regenum");
    t.add<kilalum, AbilityButton>("kilalum");
    t.add<tarczaumobj>("tarczaumobj");
}

}  // namespace shambler
