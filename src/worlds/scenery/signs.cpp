// The level signs. Each world's sign differs only in a row of the look table; the City sign
// adds a bezel and four lamps, two of which flicker.
#include "worlds/scenery/signs.h"

#include <algorithm>

#include "core/level.h"
#include "platform/assets.h"
#include "worlds/scenery/scroll.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr const char* world_names[4] = {"Sewers", "Laboratory", "Road", "City"};

// Frames of the board sprite: 0 Sewers, 1 Road, 2 City, 3 Laboratory.
const SignLook looks[4] = {
    {.frame = 0, .font = nullptr, .colour = rt::c_yellow, .text_dx = 45, .text_dy = -40,
     .wrap = 150, .slow = 2, .fast = 6.5, .stands = true},
    {.frame = 3, .font = "font4", .colour = rt::c_green, .text_dx = 0, .text_dy = -60,
     .wrap = 160, .slow = 1, .fast = 13, .stands = false},
    {.frame = 1, .font = "font3", .colour = rt::c_white, .text_dx = 45, .text_dy = -95,
     .wrap = 160, .slow = 1.7, .fast = 13, .stands = true},
    {.frame = 2, .font = "font3", .colour = rt::c_white, .text_dx = 15, .text_dy = -65,
     .wrap = 160, .slow = 1.7, .fast = 13, .stands = true},
};

constexpr double line_sep = 55;
constexpr double board_scale = 1.5;
constexpr double removal_x = -200;

// The City sign's lamps along the top of its billboard; the odd ones flicker.
constexpr double lamp_dx[4] = {-100, -45, 45, 100};
constexpr double lamp_dy = -80;
constexpr double lamp_scale = 0.3;
constexpr double bezel_scale = 0.9;

}  // namespace

std::string sign_text(int level) {
    int n = std::clamp(level, 1, 24);
    return std::string(world_names[world_of_level(n)]) + " LVL " +
           std::to_string((n - 1) % 6 + 1);
}

const SignLook& sign_look(int world) { return looks[std::clamp(world, 0, 3)]; }

void Sign::create() {
    world_ = world();
    const SignLook& l = sign_look(world_);
    sprite_index = &spr("tablicaspr");
    image_index = l.frame;
    image_speed = 0;
    image_xscale = image_yscale = board_scale;
    wysw = 0;
    // Outside a level room the sign shows the first level of its world.
    int level = level_of_room(game().room_name());
    if (level == 0 || world_of_level(level) != world_) level = world_ * 6 + 1;
    tekst = sign_text(level);
}

double Sign::drift(double m) const {
    const SignLook& l = sign_look(world_);
    if (paused()) return 0;
    if (m > 12) return -l.fast;
    if (m <= 0 && l.stands) return 0;
    return -m / l.slow;
}

void Sign::draw() {
    draw_self();
    draw_text();
}

void Sign::draw_text() {
    const SignLook& l = sign_look(world_);
    auto& c = canvas();
    c.text(x + l.text_dx, y + l.text_dy, tekst,
           {.font = l.font ? game().assets().find_font(l.font) : global.fontalt2,
            .halign = rt::HAlign::centre,
            .colour = l.colour,
            .width = l.wrap,
            .sep = line_sep});
}

void Sign::describe(rt::Fields& f) {
    f("wysw", wysw);
    f("tekst", tekst);
}

// ---- infoobj1 ----

int infoobj1::world() const {
    int level = level_of_room(game().room_name());
    int w = level ? world_of_level(level) : 0;
    return w == 1 ? 0 : w;  // the Laboratory has a sign of its own
}

infoobj1::~infoobj1() {
    if (lettering_) game().detach(lettering_.get());
}

void infoobj1::create() {
    Sign::create();
    depth = -8;
    if (world_ == 0) {
        lettering_ = std::make_unique<Lettering>(*this, depth);
        game().attach(lettering_.get());
    }
}

void infoobj1::Lettering::draw_at_depth(rt::Canvas&) {
    if (sign.live() && sign.visible) sign.draw_text();
}

void infoobj1::step() {
    // The lamps flicker in every step, paused or not: dark with a chance of 1 in 7.
    wysw = choose(0, 1, 1, 1, 1, 1, 1);
    set_hspeed(drift(world_momentum(*this)));
    if (x <= removal_x) destroy();
}

void infoobj1::draw() {
    // In the Sewers the sign hangs on the wall, behind the floor and the water.
    if (world_ == 0) {
        depth = 2;
        draw_self();
        return;
    }
    Sign::draw();
    if (world_ != 3) return;
    auto& c = canvas();
    c.sprite(spr("tabld2"), 0, x, y, bezel_scale, bezel_scale);
    const rt::Sprite& lamp = spr("tabld");
    for (int i = 0; i < 4; ++i)
        c.sprite(lamp, 0, x + lamp_dx[i], y + lamp_dy, lamp_scale, lamp_scale, 0, rt::c_white,
                 i % 2 ? wysw : 1);
    const rt::Sprite& cover = spr("tabld3");
    for (double dx : lamp_dx)
        c.sprite(cover, 0, x + dx, y + lamp_dy, lamp_scale, lamp_scale);
}

// ---- infoobj2 ----

void infoobj2::create() {
    Sign::create();
    depth = -10;
}

void infoobj2::begin_step() { set_hspeed(drift(world_momentum(*this))); }

void infoobj2::step() {
    if (x <= removal_x) destroy();
}

// ---- registration ----

void register_signs(rt::TypeRegistry& t) {
    t.add_abstract<Sign>("Sign");
    t.add<infoobj1, Sign>("infoobj1");
    t.add<infoobj2, Sign>("infoobj2");
}

}  // namespace shambler
