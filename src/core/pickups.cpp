/*
 * Runs two pickups that scroll left toward the zombie's feet box and write to the save when
 * touched. The checkpoint timer raises global.zapis; once no enemies remain and the zombie is
 * alive, it spawns the token. Contact or leaving at the left edge ends the token, which lowers the
 * flag and restarts the timer. The gene works apart from that cycle: it bounces on one lane,
 * drifts with the world and adds one to the red-gene count.
 */
#include "core/pickups.h"

#include <cmath>

#include "core/depths.h"
#include "core/feedback.h"
#include "core/save_files.h"
#include "core/zombie.h"
#include "worlds/contact.h"

namespace shambler {

// ---- checkpoint timer ----

void zapisstanu::create() {
    depth = depths::top;
    global.nazwpok = game().room_name();
    global.zapis = 0;
    restart_count();
}

void zapisstanu::step() {
    // Sixty unpaused steps make one second, so zapis rises after 30 * 60 = 1800 steps, and the
    // count then stands still until finish() resets it.
    if (!paused() && global.zapis == 0) {
        if (++setne >= 60) {
            sekundy += 1;
            subimh += 1;
            setne = 0;
        }
        if (sekundy >= 30) global.zapis = 1;
    }
    const auto* z = find<zombieobj>();
    // zapis stays 1 while the token rolls, so without the exists test a new token would spawn in
    // every step.
    if (global.zapis == 1 && global.przeciwnicy == 0 && z && z->brzycia == 1 && !exists<saveobj>())
        spawn<saveobj>(1060, choose(300, 370, 440), depth);
}

void zapisstanu::draw_screen() {
    auto& c = canvas();
    // subimh is the frame index, so the gauge moves on one frame per counted second.
    c.sprite(spr("spr_healthc"), subimh, 900, 500, 0.7, 0.7, 0, rt::c_lime, 1);
    c.sprite(spr("savespr"), 0, 900, 500, 0.6, 0.6, 1);
}

void zapisstanu::describe(rt::Fields& f) {
    f("setne", setne);
    f("sekundy", sekundy);
    f("subimh", subimh);
}

// ---- checkpoint token ----

void saveobj::create() {
    sprite_index = &spr("saveobjspr");
    image_speed = 0;
    image_index = 0;
    sound_ = rt::Emitter(game().audio());
}

// A missed token ends here as well as a taken one, so the next 30 seconds start either way.
void saveobj::finish() {
    destroy();
    global.zapis = 0;
    if (auto* t = find<zapisstanu>()) t->restart_count();
}

void saveobj::step() {
    image_xscale = scx;
    depth = -y;
    global.nazwpok = game().room_name();
    // The width shrinks by 0.02 a step from 1 to about 0.04, then grows back. swobr1 counts the
    // narrow points, so the frame switches between 0 and 1 where the token is thinnest.
    if (swobr == 0) scx -= 0.02;
    if (scx <= 0.04 && swobr == 0) {
        swobr1 += 1;
        swobr = 1;
    }
    if (swobr == 1) scx += 0.02;
    if (scx >= 1 && swobr == 1) swobr = 0;
    if (swobr1 >= 1 && image_index == 0) image_index = 1;
    if (swobr1 < 1 && image_index == 1) image_index = 0;
    if (swobr1 > 1 && image_index == 1) {
        swobr1 = 0;
        image_index = 0;
    }
    sound_.set_gain(global.sfx);
    if (!paused()) {
        x -= 5;
        const auto* feet = find<kolizjaobj>();
        if (feet && kolizjalinii(*this, *feet)) {
            if (game().audio().has_sound("savesnd")) sound_.play("savesnd", false, 0);
            pelnyzapis(game());
            finish();
            return;
        }
    }
    if (x <= -100) finish();
}

void saveobj::describe(rt::Fields& f) {
    f("scx", scx);
    f("swobr", swobr);
    f("swobr1", swobr1);
}

// ---- red gene ----

void gen::create() {
    sprite_index = &spr("genspr");
    image_index = 4;
    image_speed = 0;
    pozwyj = choose(300, 370, 440);
}

void gen::step() {
    if (!paused()) {
        // Squeeze along one axis, then the other; each pair of tests runs in order, so the
        // step that turns a squeeze already grows back.
        if (swi == 0) {
            if (swh == 0) {
                rozmx -= 0.05;
                if (rozmx <= 0.65) swh = 1;
            }
            if (swh == 1) {
                rozmx += 0.05;
                if (rozmx >= 0.8) swi = 1, swh = 0;
            }
        }
        if (swi == 1) {
            if (sww == 0) {
                rozmy -= 0.05;
                if (rozmy <= 0.65) sww = 1;
            }
            if (sww == 1) {
                rozmy += 0.05;
                if (rozmy >= 0.8) swi = 0, sww = 0;
            }
        }
        image_xscale = rozmx;
        image_yscale = rozmy;
        if (++liczobr == liczrand) {
            obr = choose(-2, -1, 1, 2);
            liczrand = irandom_range(1, 50);
            liczobr = 0;
        }
        double before = y;
        // predkosc is the upward speed: it starts at 10 and loses 0.25 a step, so the climb ends
        // after 40 steps.
        y -= predkosc;
        predkosc -= 0.25;
        if (predkosc < 0) {
            // Landing: within 7 px of the line, or having fallen right across that window in
            // one step (a gene dropped from high up falls fast).
            bool crossed = before < pozwyj - 7 && y > pozwyj + 7;
            if (crossed) y = pozwyj;
            if (y - 7 <= pozwyj && pozwyj <= y + 7) {
                // Each landing keeps four fifths of the launch speed: 10, 8, 6.4 and so on. The
                // eighth gives about 1.68, so podskok becomes 0 and, after one last small hop, the
                // gene is pinned to pozwyj.
                podskok -= podskok / 5;
                predkosc = podskok;
                if (podskok <= 2) {
                    podskok = 0;
                    y = pozwyj;
                }
            }
            const auto* z = find<zombieobj>();
            double m = z ? z->sumaklik : 0;
            // A resting gene still drifts, because predkosc dips to -0.25 in each step before it
            // is reset. The min bars any rightward speed.
            set_hspeed(std::min(0.0, -predkoscswiata(m)));
        } else {
            set_hspeed(0);
        }
    }
    depth = -y;
    const auto* feet = find<kolizjaobj>();
    if (!paused() && kolizja == 0 && feet && kolizjalinii(*this, *feet)) {
        // The count must rise before zapisgenow, which stores the live value.
        global.genyczerw += 1;
        zapisgenow(game());
        kolizja = 1;
        destroy();
    }
    if (x <= -100) destroy();
    if (paused()) set_hspeed(0);
    image_angle += obr;
}

void gen::draw() { shadow(*this); }

void gen::describe(rt::Fields& f) {
    f("predkosc", predkosc);
    f("podskok", podskok);
    f("pozwyj", pozwyj);
    f("rozmx", rozmx);
    f("rozmy", rozmy);
    f("swi", swi);
    f("swh", swh);
    f("sww", sww);
    f("obr", obr);
    f("liczobr", liczobr);
    f("liczrand", liczrand);
    f("kolizja", kolizja);
}

}  // namespace shambler
