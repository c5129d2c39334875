/*
 * Formats numbers for display and runs the short-lived popups and flashes. `Popup::draw` takes its
 * text, colour and angle from virtual methods, so a subclass changes only those, its motion and
 * its fade. Popups and flashes destroy themselves from their own step, once a life count or their
 * alpha reaches its limit. `punktacjaster` has to be created before a popup draws, since it sets
 * `global.fontalt1`.
 */
#include "core/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/depths.h"
#include "platform/font.h"

namespace shambler {

namespace {
struct Suffix {
    double at;
    const char* name;
};
// przyrostki, tried from the top.
constexpr Suffix przyrostki[] = {{1e27, "Oc"}, {1e24, "Sp"}, {1e21, "Sx"}, {1e18, "Qi"},
                                 {1e15, "Qa"}, {1e12, "T"},  {1e9, "B"},   {1e6, "M"},
                                 {1e3, "K"}};

void shadow_at(rt::Instance& self, double dx, double dy, double alpha) {
    // Without a sprite neither the shadow nor the caller is drawn.
    if (!self.sprite_index) return;
    auto& c = self.canvas();
    c.sprite(*self.sprite_index, self.image_index, self.x + dx, self.y + dy, self.image_xscale,
             self.image_yscale, self.image_angle, rt::c_black, alpha);
    self.draw_self();
}
}  // namespace

// The table runs from large to small, so the first hit is the largest fit: 1,500,000 gives 1.5 and
// "M". Negative values match nothing and pass unchanged, while 1e30 has no larger suffix and gives
// 1000 "Oc".
std::pair<double, const char*> skrotliczby(double v) {
    for (const auto& s : przyrostki)
        if (v >= s.at) return {v / s.at, s.name};
    return {v, ""};
}

std::string number_text(double v) {
    char buf[64];
    // A quotient such as 7e24 / 1e24 lands a hair off 7; it is still a whole number.
    double whole = std::round(v);
    // The tolerance grows with the value but is at least 1e-12, so it still works near zero. 7.5
    // fails the test and prints as 7.50.
    if (std::fabs(v - whole) <= 1e-12 * std::max(1.0, std::fabs(v)))
        std::snprintf(buf, sizeof buf, "%.0f", whole);
    else std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string short_text(double v) {
    auto [value, suffix] = skrotliczby(v);
    return number_text(value) + suffix;
}

// ---- popups ----

std::string Popup::text() const {
    // A string value counts as 0 here; `punktacja3` overrides this to show the string itself.
    return " " + short_text(rt::is_real(value) ? std::get<double>(value) : 0);
}

void Popup::draw() {
    auto& c = canvas();
    c.text(x, y, text(),
           {.font = global.fontalt1,
            .halign = rt::HAlign::centre,
            .colour = colour(),
            .alpha = image_alpha,
            .xscale = rozm1,
            .yscale = rozm2,
            .angle = text_angle()});
}

void Popup::describe(rt::Fields& f) {
    f("value", value);
    f("rozm1", rozm1);
    f("rozm2", rozm2);
    f("col1", col1);
}

void punktacja1::create() {
    motion_set(90, 3);
    depth = -1000;
    image_alpha = 0.9;
}

void punktacja1::step() {
    // Lower draws on top, so the popup comes forward as it ages: from -1000 to -2000 in its first
    // step.
    depth -= 1000;
    life += 0.035;
    if (life >= 2) destroy();
}

void punktacja2::create() {
    punktacja1::create();
    set_direction(270);
    depth = -2000;
}

void punktacja3::create() {
    motion_set(90, 3);
    depth = depths::popup;
    image_alpha = 1;
}

void punktacja3::step() {
    image_alpha -= 0.0083;
    // `life` goes from 1 to 8 in 56 steps. Alpha is then 1 - 56 * 0.0083, about 0.54, so the text
    // vanishes only half faded.
    life += 0.125;
    if (life >= 8) destroy();
}

std::string punktacja3::text() const {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return Popup::text();
}

void punktacja3::describe(rt::Fields& f) {
    Popup::describe(f);
    f("odchyl", odchyl);
    f("colord", colord);
}

void punktacja4::create() {
    x += choose(-100, -50, 50, 100);
    motion_set(90, 3);
    depth = -(2000 + y / 100);
    angle = choose(350, 0, 10);
    rozm1 = rozm2 = 0.6;
    image_alpha = 1;
}

void punktacja4::step() {
    depth = -(2000 + y / 100);
    image_alpha -= 0.02;
    if (image_alpha <= 0.4) destroy();
}

std::string punktacja4::text() const { return Popup::text(); }

// Replaces both methods of `punktacja1` and keeps its minus sign. Alpha, not `life`, ends it,
// after about 40 steps.
void punktacja5::create() {
    motion_set(270, 1);
    depth = depths::popup;
    image_alpha = 1;
    rozm1 = rozm2 = 0.9;
}

void punktacja5::step() {
    image_alpha -= 0.025;
    if (image_alpha <= 0) destroy();
}

void punktacja6::create() {
    punktacja4::create();
    motion_set(0, 3);
    rozm1 = rozm2 = 0;  // the creator gives its scale
}

// ---- flashes ----

void zaslonaobjw::create() {
    sprite_index = &spr("zaslonaspr");
    image_index = 0;
    image_speed = 0;
    image_xscale = image_yscale = 4;
    depth = depths::top;
}

void zaslonaobjw::step() {
    image_alpha -= 0.05;
    if (image_alpha <= 0) destroy();
}

void zaslonaobjr::create() {
    zaslonaobjw::create();
    image_index = 1;
}

// ---- fonts ----

void punktacjaster::create() {
    depth = 0;
    global.pause = 0;
    // Built once for the run: every later room keeps drawing with the same fonts.
    if (!global.fonts_made[0]) global.fonts_made[0] = rt::Font::from_sprite(spr("fontalt1spr"));
    if (!global.fonts_made[1]) global.fonts_made[1] = rt::Font::from_sprite(spr("fontalt2spr"));
    // These pointers borrow from `fonts_made`, which must keep the fonts for as long as anything
    // draws text.
    global.fontalt1 = global.fonts_made[0].get();
    global.fontalt2 = global.fonts_made[1].get();
}

void shadow(rt::Instance& self) { shadow_at(self, -16, 16, 0.7); }
void shadow2(rt::Instance& self) { shadow_at(self, -4, 4, 0.7); }
void shadow3(rt::Instance& self) { shadow_at(self, -11, 11, 0.5); }

}  // namespace shambler
