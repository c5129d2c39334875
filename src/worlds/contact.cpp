/*
 * Holds the rules of contact between the zombie and what it meets, driven by rows that say what
 * each meeting costs and shows. An object first tests for a meeting with kolizjalinii() or one of
 * its relatives, then hands its row to obrazenia() for a hurt, odbicietarczy() for the Shield or
 * smiercwroga() for an enemy's death. These change the shared life, pieniadze and przeciwnicy
 * counters and create flashes, captions, genes and effects. The rest is motion used by many
 * objects: pulsing, a delayed hit and hopping between lanes.
 */
#include "worlds/contact.h"

#include <algorithm>
#include <cmath>

#include "core/controls.h"
#include "core/feedback.h"
#include "core/pickups.h"

namespace shambler {

// Overlapping boxes are not enough, as sprites in neighbouring lanes overlap on the screen; the
// depths must also be close. With a window of 10, depths −445 and −435 meet, while −445 and −425
// do not.
bool kolizjalinii(const rt::Instance& a, const rt::Instance& b, double window) {
    return a.bbox().overlaps(b.bbox()) && std::fabs(a.depth - b.depth) <= window;
}

bool meets_spit(const Obj& self, double window) {
    bool met = false;
    self.with<spitobj>([&](spitobj& s) { met = met || kolizjalinii(self, s, window); });
    return met;
}

bool meets_feet(const Obj& self, double window) {
    const auto* feet = self.find<kolizjaobj>();
    return feet && kolizjalinii(self, *feet, window);
}

bool explosion_pulse(const Obj& self) {
    const auto* z = self.find<zombieobj>();
    return z && z->timerwyb == 1;
}

// Counts the words wherever they stand, but napiskomiksowy() picks among the first size() entries,
// so a row must fill its words from the front without gaps.
int Caption::size() const {
    return int(std::count_if(words.begin(), words.end(), [](const char* w) { return w; }));
}

// A cost function replaces the straight line B − k × skin. The floor keeps a high level from
// giving life back: with B 5 and k 0.9, level 3 costs 2.3 and level 6, at −0.4, costs 0.
double redukcjaskory(const ContactRow& row, double skin) {
    double cost = row.cost ? row.cost(skin) : row.B - row.k * skin;
    return std::max(0.0, cost);
}

void destroy_spits(Obj& self) {
    self.with<spitobj>([](spitobj& s) { s.destroy(); });
}

void white_flash(Obj& self) {
    if (!self.exists<zaslonaobjw>()) self.spawn<zaslonaobjw>(480, 270, self.depth);
}

void red_flash(Obj& self) { self.spawn<zaslonaobjr>(480, 270, self.depth); }

bool red_flash_lives(const Obj& self) { return self.exists<zaslonaobjr>(); }

void napiskomiksowy(Obj& self, const Caption& c) {
    int n = c.size();
    if (n == 0) return;
    auto* p = self.spawn<punktacja3>(self.x + 100, self.y, self.depth);
    p->odchyl = self.choose(350, 10);
    // irandom() includes its upper bound, hence n − 1; the return above keeps an empty caption
    // from indexing at −1.
    p->value = std::string(c.words[std::size_t(self.irandom(n - 1))]);
}

void drop_gene(Obj& self, double px, double py) { self.spawn<gen>(px, py, self.depth); }

// A null or unregistered name creates nothing and gives nullptr, so effect slots in a row may stay
// empty. A caller that uses the result has to check it.
rt::Instance* create_named(Obj& self, const char* type, double px, double py) {
    if (!type) return nullptr;
    const rt::TypeInfo* t = self.game().types().find(type);
    return t ? self.game().room().create(*t, px, py, self.depth) : nullptr;
}

namespace {
void make_effects(Obj& self, const std::array<const char*, 2>& effects) {
    for (const char* e : effects) create_named(self, e, self.x, self.y);
}
}  // namespace

Hit obrazenia(Obj& self, const ContactRow& row, double losgen) {
    // Decides whether the hit counts before anything is charged. Grace::a and a_quiet refuse it
    // while a red flash lives, and only a raises one; b hurts regardless but keeps to a single
    // flash; c adds a flash each time; d ignores flashes.
    switch (row.grace) {
    case Grace::a:
        if (red_flash_lives(self)) return Hit::spent;
        red_flash(self);
        break;
    case Grace::b:
        if (!red_flash_lives(self)) red_flash(self);
        break;
    case Grace::c: red_flash(self); break;
    case Grace::d: break;
    case Grace::a_quiet:
        if (red_flash_lives(self)) return Hit::spent;
        break;
    }
    auto& g = self.global;
    double cost = redukcjaskory(row, g.skinhpoz);
    double before = g.pieniadze;
    // The cuts are divisors, taken one after the other: 1000 with 50 and then 10 becomes 980 and
    // then 882. Zero means no cut and also avoids dividing by zero.
    if (row.cut1 != 0) g.pieniadze -= g.pieniadze / row.cut1;
    double after_first = g.pieniadze;
    if (row.cut2 != 0) g.pieniadze -= g.pieniadze / row.cut2;

    switch (row.damage_popup) {
    case DamagePopup::none: break;
    case DamagePopup::hud: self.spawn<punktacja1>(480, 490, self.depth)->value = cost; break;
    case DamagePopup::brains: self.spawn<punktacja1>(380, 15, self.depth)->value = cost; break;
    case DamagePopup::beside:
        self.spawn<punktacja1>(self.x + 100, self.y, self.depth)->value = cost;
        break;
    }
    switch (row.brains_popup) {
    case BrainsPopup::none: break;
    case BrainsPopup::before:
    case BrainsPopup::after: {
        auto* p = self.spawn<punktacja5>(380, 15, self.depth);
        // From 1000 with a cut1 of 50, before shows 20 and after shows 19.6. A row with any brains
        // popup needs a cut1 other than 0, since this division is not guarded.
        p->value = (row.brains_popup == BrainsPopup::before ? before : after_first) / row.cut1;
        p->rozm1 = p->rozm2 = 0.9;
        break;
    }
    case BrainsPopup::falling_before:
        self.spawn<punktacja2>(self.x + 200, 0, self.depth)->value = before / row.cut1;
        break;
    }
    g.life -= cost;
    if (auto* z = self.find<zombieobj>()) {
        // A momentum of 2 takes 8 down to 6 as a flat amount, or to 7.84 as a percentage.
        z->sumaklik -= row.momentum_percent ? z->sumaklik * row.momentum / 100 : row.momentum;
        if (row.status) z->start(row.status->status, row.status->restarts_timer);
    }
    make_effects(self, row.effects);
    if (row.gene && losgen == 1) drop_gene(self, self.x, self.y);
    g.przeciwnicy -= row.count;
    return Hit::hurt;
}

void odbicietarczy(Obj& self, const ShieldRow& row, double losgen) {
    napiskomiksowy(self, row.caption);
    if (row.flash == Flash::white_if_none) white_flash(self);
    if (row.flash == Flash::red_always) red_flash(self);
    if (row.gene && losgen == 1) drop_gene(self, self.x, self.y);
    self.global.przeciwnicy -= row.count;
    create_named(self, "wybuchtarczobj", self.x, self.y);
}

// Removes all spits in the room, not only those near the enemy. The two gene tests are separate,
// so a row with both set drops two genes when losgen is 1.
void smiercwroga(Obj& self, const DeathRow& row, double losgen) {
    destroy_spits(self);
    white_flash(self);
    napiskomiksowy(self, row.caption);
    self.global.przeciwnicy -= row.count;
    if (row.extra_gene) drop_gene(self, self.x, self.y);
    if (row.gene && losgen == 1) drop_gene(self, self.x, self.y);
    make_effects(self, row.effects);
}

void podswietlenielinii(Obj& self, double gy) {
    const rt::Sprite& s = self.spr("colisionsprset");
    // Drawing at the sprite's own x origin puts its left edge at x 0.
    self.canvas().sprite(s, 0, s.xorigin, gy + 9, 1, 1, 0, rt::c_white, 0.2);
}

void shadow_and_highlight(Obj& self, double dy, double scale) {
    self.canvas().sprite(self.spr("cien"), 0, self.x, self.y + dy, scale, scale, 0, rt::c_white, 1);
    podswietlenielinii(self, self.y);
}

// The order of the tests matters: a step that reaches hi turns and takes d off again at once. With
// d 0.02 and hi 1.1, 1.09 rises to 1.11 and ends at 1.09, and the fall shows from the next step.
// falling has to be 0 or 1, or v stands still.
void pulse_between(double& v, double& falling, double d, double hi, double lo) {
    if (falling == 0) v += d;
    if (v >= hi && falling == 0) falling = 1;
    if (falling == 1) v -= d;
    if (v <= lo && falling == 1) falling = 0;
}

void kolysanie(Obj& self, const WobbleRow& w, double& powzm, double& obzm) {
    double scale = self.image_xscale;
    pulse_between(scale, powzm, w.d, w.hi, w.lo);
    self.image_xscale = self.image_yscale = scale;
    if (w.e != 0) pulse_between(self.image_angle, obzm, w.e, w.ahi, w.alo);
}

// Adds 0.45 until it reaches 1, so liczkol goes up on every third call and stops at 6 after 18
// calls.
void DelayedHit::frame() {
    if (liczkol >= 6) return;
    liczskal += 0.45;
    if (liczskal >= 1) {
        liczkol += 1;
        liczskal = 0;
    }
}

// True once only, on the third call made while liczkol is 2; odej then moves past 3.
bool DelayedHit::falls() {
    if (liczkol != 2) return false;
    odej += 1;
    return odej == 3;
}

void LaneHop::describe(rt::Fields& f) {
    f("liczpoz", liczpoz);
    f("pgpoz", pgpoz);
    f("zmianapozycji", zmianapozycji);
}

namespace {
constexpr double top_lane = 300, middle_lane = 370, bottom_lane = 440;

// Moves y by px towards the target; true on arrival.
bool hop_towards(double& y, double target, double px) {
    // Clamped to the target, so y lands exactly on it; the lane tests in zmianalinii() compare y
    // for equality.
    if (y < target) y = std::min(y + px, target);
    else if (y > target) y = std::max(y - px, target);
    return y == target;
}
}  // namespace

void zmianalinii(Obj& self, const LaneHopRow& row, LaneHop& h) {
    // Draws one of three triggers afresh at each test, so reaching a trigger value starts a hop
    // only when that same value is drawn.
    auto pick = [&] { return row.triggers[std::size_t(self.irandom(2))]; };
    h.liczpoz += 1;
    if (h.liczpoz > row.period) {
        if (row.three_lanes) h.pgpoz = self.choose(1, 2);
        h.liczpoz = 0;
    }
    // The lane is tested only to start a hop; zmianapozycji then keeps it going while y is between
    // lanes. 1 leaves the middle lane, 2 and 3 return to it from the bottom and the top.
    if (self.y == middle_lane && h.liczpoz == pick()) h.zmianapozycji = 1;
    if (row.three_lanes && self.y == top_lane && h.liczpoz == pick()) h.zmianapozycji = 3;
    if (self.y == bottom_lane && h.liczpoz == pick()) h.zmianapozycji = 2;
    double target = -1;
    if (h.zmianapozycji == 1) {
        if (!row.three_lanes) target = bottom_lane;
        else if (h.pgpoz == 1) target = top_lane;
        else if (h.pgpoz == 2) target = bottom_lane;
    } else if (h.zmianapozycji == 2 || h.zmianapozycji == 3) {
        target = middle_lane;
    }
    // A target of −1 means no hop is under way. Arrival also clears the counter, so the next wait
    // is counted from the landing.
    if (target >= 0 && hop_towards(self.y, target, row.px)) {
        h.zmianapozycji = 0;
        h.liczpoz = 0;
    }
}

}  // namespace shambler
