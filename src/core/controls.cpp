/*
 * Turns touches into level actions: the lane buttons move `global.pozycja`, the spit button sets
 * the zombie's `ugryzienie`, and the walk button keeps its own `pressed` flag. `gora::step` also
 * serves `dol`, which puts its own `pin` and `act` into it. The zombie is looked up afresh in each
 * step, and without one no lane changes. While paused the buttons take no touch and hide through
 * `image_alpha`; a locked zombie blocks lanes and walk, but not the spit that can cure it.
 */
#include "core/controls.h"

#include "core/depths.h"
#include "core/zombie.h"

namespace shambler {

namespace {
// The zombie's statuses that lock the walk and lane buttons.
bool locked(const zombieobj* z) { return z && z->controls_locked(); }
}  // namespace

// ---- lane buttons ----

void gora::create() {
    sprite_index = &spr("sterowaniespr");
    image_index = 0;
    image_speed = 0;
    depth = depths::controls;
}

void gora::pin() {
    x = 65;
    y = 280;
}

// The lane moves only while the zombie's `brzycia` is 1 and stops at 0, the top: from lane 1 one
// act gives 0, and a second does nothing.
void gora::act() {
    const auto* z = find<zombieobj>();
    if (z && z->brzycia == 1 && global.pozycja > 0) global.pozycja -= 1;
}

void gora::step() {
    pin();
    if (!paused() && !locked(find<zombieobj>())) {
        int acts = dotykguzika(
            *this, 0, 3, pressed, [this] { image_xscale -= 0.1, image_yscale -= 0.1; },
            [this] { image_xscale = image_yscale = 1; });
        for (int i = 0; i < acts; ++i) act();
    }
    image_alpha = paused() ? 0 : 1;
}

void gora::draw() {
    // The pad is a separate sprite that `image_alpha` does not hide, so it needs its own pause
    // test.
    if (!paused()) canvas().sprite(spr("tloruchspr"), 0, x - 1, y + 65);
    draw_self();
    const auto* z = find<zombieobj>();
    if (z && z->has(Status::slimed)) canvas().sprite(spr("blopspr"), 0, x, y, 2, 2);
}

void dol::create() {
    gora::create();
    image_index = 1;
}

void dol::pin() {
    x = 64;
    const auto* up = find<gora>();
    // Hangs 133 below the up button: 280 + 133 = 413, also when there is no `gora`.
    y = (up ? up->y : 280) + 133;
}

void dol::act() {
    const auto* z = find<zombieobj>();
    if (z && z->brzycia == 1 && global.pozycja < 2) global.pozycja += 1;
}

void dol::draw() {
    draw_self();
    const auto* z = find<zombieobj>();
    if (z && z->has(Status::slimed)) canvas().sprite(spr("blopspr"), 0, x, y, 2, 2);
}

// ---- walk ----

void ruch::create() {
    sprite_index = &spr("sterowaniespr");
    image_index = 2;
    image_speed = 0;
    image_xscale = image_yscale = 1.2;
    depth = depths::controls;
}

void ruch::begin_step() {
    x = 880;
    y = 400;
    if (!paused() && !locked(find<zombieobj>())) {
        for (int p = 0; p <= 3; ++p) {
            if (pointer_pressed(p) && over(p)) {
                image_xscale -= 0.1;
                image_yscale -= 0.1;
                pressed = 1;
                czasdop = 0;
                image_alpha = 1;
            }
            // A release counts anywhere, also off the button. The scale is set outright, which
            // undoes several presses at once.
            if (pointer_released(p)) {
                pressed = 0;
                image_xscale = image_yscale = 1.2;
            }
        }
    }
    // The idle pulse runs also while paused: after 120 idle steps the button breathes.
    if (pressed == 0) {
        if (czasdop < 120) czasdop += 1;
        if (czasdop >= 120) {
            // `swal` is the direction: 0 fades down to 0.2, 1 back up to 1. At 0.015 a step that
            // takes about 54 steps each way.
            if (swal == 0) {
                image_alpha -= 0.015;
                if (image_alpha <= 0.2) swal = 1;
            } else {
                image_alpha += 0.015;
                if (image_alpha >= 1) swal = 0;
            }
        }
    }
    if (paused()) image_alpha = 0;
}

void ruch::draw() {
    image_blend = rt::Colour(col);
    draw_self();
    // The colour chosen here shows in the next draw. When idle it follows the pulse: alpha 1 gives
    // (0, 255, 0), alpha 0.2 about (204, 51, 0).
    if (global.boost == 1) col = rt::c_red;
    else if (czasdop >= 120)
        col = rt::make_colour(int(255 - 255 * image_alpha), int(255 * image_alpha), 0);
    else col = rt::c_white;
}

void ruch::describe(rt::Fields& f) {
    f("pressed", pressed);
    f("czasdop", czasdop);
    f("swal", swal);
    f("col", col);
}

// ---- spit button ----

void ugryobj::create() {
    sprite_index = &spr("ugryspr");
    image_index = 0;
    image_speed = 0;
    depth = depths::controls;
}

void ugryobj::step() {
    x = 900;
    y = 250;
    if (!paused()) {
        int acts = dotykguzika(
            *this, 0, 3, pressed, [this] { image_xscale -= 0.1, image_yscale -= 0.1; },
            [this] { image_xscale = image_yscale = 1; });
        // `liczug` holds the steps left, so a second act in the same step finds it set and is
        // dropped.
        for (int i = 0; i < acts; ++i)
            if (liczug == 0) {
                if (auto* z = find<zombieobj>()) z->ugryzienie = 1;
                liczug = cooldown();
            }
    }
    // At spit level 1 the cooldown is 460 steps, so d is 15.33 and the dial moves one frame every
    // 16 steps.
    double d = cooldown() / 30;
    if (liczug > 0 && !paused()) {
        liczhe += 1;
        if (liczhe >= d) {
            liczhe = 0;
            liczoph += 1;
        }
        liczug -= 1;
    }
    if (liczug > 0) {
        // Out of sight at first: with 459 left the alpha is -2.99. It passes 0 at 160 left and
        // reaches 1 at 60.
        image_alpha = 1 - (liczug - 60) / 100;
    } else {
        liczoph = 0;
        animodej = 30;
        liczug = 0;
        image_alpha = 1;
    }
    if (paused()) image_alpha = 0;
}

void ugryobj::draw() {
    if (liczug > 0 && !paused())
        canvas().sprite(spr("spr_healthc"), animodej - liczoph, x, y, 1.2, 1.2, 0, rt::c_lime, 1);
    draw_self();
}

void ugryobj::describe(rt::Fields& f) {
    f("pressed", pressed);
    f("liczug", liczug);
    f("liczhe", liczhe);
    f("liczoph", liczoph);
    f("animodej", animodej);
}

// ---- the spit ----

void spitobj::create() {
    sprite_index = &spr("spitspr");
    image_speed = 0.5;
    if (const auto* k = find<kolizjaobj>()) depth = -k->y;
}

void spitobj::step() {
    if (!paused()) x += 14;
    // A spit cures the statuses that lock the controls, and is used up by it.
    auto* z = find<zombieobj>();
    bool cured = z && z->cure_by_spit();
    if (x >= 1000 || cured) destroy();
}

// ---- gene marker ----

void genyczerwobj::create() {
    x = 50;
    y = 200;
    image_index = 4;
    image_alpha = 0;
    depth = depths::controls;
}

}  // namespace shambler
