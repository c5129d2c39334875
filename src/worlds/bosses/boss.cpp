/*
 * Runs a boss from its creation to its removal, with the numbers taken from the BossRow that row()
 * returns. In a step, extras() comes first, act() then attacks, moves and takes spits, and
 * settle() handles flight, size pulse and death. flight_flag links the two halves: settle() raises
 * it, and act() does nothing from the next step on. Flight and death each take 4 from
 * global.przeciwnicy behind a live() test, so one boss is counted out once.
 */
#include "worlds/bosses/boss.h"

#include "core/controls.h"
#include "core/feedback.h"
#include "platform/font.h"
#include "platform/whole.h"

namespace shambler {

namespace {
constexpr double middle_lane = 370, bottom_lane = 440;
}  // namespace

void Boss::create() {
    const BossRow& r = row();
    lifen = r.lifen;
    stalazn = r.stalazn;
    skala = 0.4;
    losgen = 1 + irandom(1);
    randgen = choose(2, 3, 4, 5, 6);
    randpx = 0;
    image_xscale = image_yscale = r.pulse.start;
    depth = -y;
}

bool Boss::leave_play() {
    if (!live()) return false;
    global.przeciwnicy -= 4;
    on_removed();
    destroy();
    return true;
}

void Boss::attack() {
    // With a bound of 100 the roll gives 15 once in 101 steps on average. The exact tests on y
    // drop that roll while the boss is between lanes or on the lane at 300.
    cioslicz = irandom(roll_bound());
    if (cioslicz != 15 || !row().projectile) return;
    if (y == middle_lane) pozycjacios = choose(300, 370);
    else if (y == bottom_lane) pozycjacios = choose(370, 440);
    else return;
    create_named(*this, row().projectile, x, pozycjacios);
}

void Boss::enter() {
    const BossRow& r = row();
    if (r.entry == Entry::descend) {
        // The clamp makes y land on exactly 370, which the equality below needs: from 369, a plain
        // step of 2 would give 371. The walk does the same with entry_x.
        if (y < middle_lane) y = std::min(y + 2, middle_lane);
        if (y == middle_lane) pozycjastartowa = 1;
    } else if (r.entry == Entry::walk) {
        if (x > r.entry_x) x = std::max(x - 2, r.entry_x);
        if (x == r.entry_x) pozycjastartowa = 1;
    }
}

void Boss::spit_test() {
    if (!meets_spit(*this)) return;
    white_flash(*this);
    destroy_spits(*this);
    hit_popup();
    lifen -= global.spitdmg;
    create_named(*this, "wybuch2obj", x, y);
    if (row().gene_per_hit && losgen == 1) drop_gene(*this, x, y);
}

void Boss::hit_popup() {
    if (row().hit_popup) spawn<punktacja1>(x, y, depth)->value = global.spitdmg;
}

// Without a zombieobj only global.life can start the flight.
void Boss::check_flight() {
    const auto* z = find<zombieobj>();
    if (global.life <= 0 || (z && z->brzycia == 0)) flight_flag = 1;
}

void Boss::flee() {
    switch (row().flight) {
    case Flight::fly:
        move_towards_point(-400, -400, 9);
        if (x <= -400) leave_play();
        break;
    case Flight::run:
        x += 7;
        if (x >= 1400) leave_play();
        break;
    case Flight::leaper:
        x += 10;
        if (x >= 1000) leave_play();
        break;
    }
}

void Boss::size_pulse() {
    double s = image_xscale;
    pulse_between(s, powzm, row().pulse.d, row().pulse.hi, row().pulse.lo);
    image_xscale = image_yscale = s;
}

void Boss::death_test() {
    // flee() may have removed the boss earlier in this same settle(); without live() the 4 would
    // be taken twice.
    if (!live() || (lifen > 0 && !explosion_pulse(*this))) return;
    const BossRow& r = row();
    if (r.genes_at_death) {
        for (int i = 0; i < *r.genes_at_death; ++i) drop_gene(*this, x, y);
    } else {
        // Each offset is drawn after a gene for the next one: a randgen of 3 drops at x, x + first
        // draw and x + second draw.
        for (int i = 0; i < int(randgen); ++i) {
            drop_gene(*this, i == 0 ? x : x + randpx, y);
            randpx = choose(-20, 10, 0, 10, 20);
        }
    }
    global.przeciwnicy -= 4;
    create_named(*this, r.explosion, x, y);
    on_removed();
    destroy();
}

void Boss::act() {
    if (global.life <= 0 || flight_flag != 0) return;
    attack();
    if (pozycjastartowa == 0) enter();
    else zmianalinii(*this, row().lanes, hop);
    depth = -y - row().depth_offset;
    spit_test();
}

void Boss::settle() {
    check_flight();
    if (flight_flag == 1) flee();
    size_pulse();
    death_test();
}

void Boss::step() {
    if (paused()) return;
    extras();
    act();
    settle();
}

void Boss::pasekbossa() {
    auto& c = canvas();
    c.sprite(spr("tlohp"), 0, x, y, skala, skala, 0, rt::c_yellow, 1);
    // 1000 points at 0.432 fill 432 pixels; 216 is half of that, which centres a full bar on x.
    // The max keeps a negative lifen from giving a negative width.
    int fill = std::max(0, rt::to_int(lifen * stalazn));
    if (fill > 0)
        c.sprite_part(spr("zycie"), image_index, 0, 0, fill, 57, x - 216 * skala, y - 10, skala,
                      skala);
    c.set_font(global.fontalt1);
    c.set_halign(rt::HAlign::left);
    c.set_valign(rt::VAlign::top);
    {
        rt::TextStyle st = c.text_style();
        st.xscale = st.yscale = 0.5;
        st.colour = rt::c_lime;
        st.alpha = 0.9;
        c.text(x, y, number_text(lifen), st);
    }
}

void Boss::draw() {
    const BossRow& r = row();
    if (r.body_first) draw_body();
    // Above bar_from_y a row with body_first false shows nothing, since its body is drawn after
    // this return.
    if (y < r.bar_from_y) return;
    canvas().sprite(spr("cien"), 0, x + r.shadow_dx, y + r.shadow_dy, r.shadow_xscale,
                    r.shadow_yscale, 0, rt::c_white, 1);
    podswietlenielinii(*this, y);
    if (!r.body_first) draw_body();
    pasekbossa();
}

void Boss::describe(rt::Fields& f) {
    f("lifen", lifen);
    f("stalazn", stalazn);
    f("skala", skala);
    f("losgen", losgen);
    f("randgen", randgen);
    f("randpx", randpx);
    f("cioslicz", cioslicz);
    f("pozycjacios", pozycjacios);
    f("pozycjastartowa", pozycjastartowa);
    f("powzm", powzm);
    hop.describe(f);
    f(row().flight == Flight::run ? "ucieka" : "odlatuje", flight_flag);
}

}  // namespace shambler
