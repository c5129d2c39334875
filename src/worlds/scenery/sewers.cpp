// The Sewers scenery: the walkway floor under the stone vault, the two canal strips, the pipes
// and cables under the vault, the junk floating down the canal and the things on the far
// wall. Also registers the scenery of both worlds (the Laboratory's lives in lab.cpp).
#include <stdexcept>

#include "worlds/scenery/sewers_lab.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {
using V = Scroll::Variant;
constexpr rt::Colour yellow = 65535;

// The wall decorations, by chance: moss four times in fourteen, cracks three times, the
// rest once each. The drain and the grate are the big ones, shown at double size, solid.
struct Decoration {
    const char* sprite;
    bool big;
};
constexpr Decoration nascienne[14] = {
    {"mechspr", false},     {"mechspr", false},     {"mechspr", false},
    {"mechspr", false},     {"pekniecspr", false},  {"pekniecspr", false},
    {"pekniecspr", false},  {"odplyw", true},       {"kratka", true},
    {"lampkanalspr", false}, {"graffitispr", false}, {"zaworspr", false},
    {"znakbiospr", false},  {"rurkaspr", false},
};

// The two upper-wall extras dodatki2obj picks from.
constexpr const char* dodatki[2] = {"rurydodspr", "kabledodspr"};
}  // namespace

// ---- podlogaobj ----

Scroll podlogaobj::scroll() const { return {.a = 0, .k = 1, .c = 13, .variant = V::walking_only}; }

void podlogaobj::create() {
    sprite_index = &spr("podlogakanalspr");
    image_speed = 0;
    image_xscale = image_yscale = 2;
    wybn = choose(0, 1, 2);
    bar1 = choose(0, 1);
    bar2 = choose(0, 1);
    depth = -9;
    if (!exists<dodatki2obj>()) spawn<dodatki2obj>(x, y, depth);
}

void podlogaobj::draw() {
    auto& c = canvas();
    c.sprite(spr("kamtlopodz"), 0, x, y - 290, 3, 3);
    draw_self();
    c.sprite(spr("naklpodlspr"), wybn, x, y, 2, 2, 0, yellow);
    const auto& rail = spr("barierkispr");
    for (int i = 1; i <= 6; ++i) c.sprite(rail, i % 2 ? bar2 : bar1, x + 137 * i, y);
}

void podlogaobj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("wybn", wybn);
    f("bar1", bar1);
    f("bar2", bar2);
}

// ---- the canal ----

const WaterRow fale::row{"falespr", 0.5, 5, -8,
                         {.a = 1, .k = 2, .c = 13, .variant = V::never_rightward}};
const WaterRow fale2::row{"fale2spr", 0.95, 3, 2,
                          {.a = 0.4, .k = 2, .c = 12.5, .variant = V::never_rightward}};

template <class Self>
void Water<Self>::create() {
    const WaterRow& r = Self::row;
    this->sprite_index = &this->spr(r.sprite);
    this->image_speed = 0;
    this->image_xscale = 2;
    this->image_yscale = 0.7;
    this->image_alpha = r.alpha;
    wybn = this->irandom(r.overlays - 1);
    this->depth = r.depth;
}

template <class Self>
void Water<Self>::draw() {
    this->draw_self();
    this->canvas().sprite(this->spr("wodanak"), wybn, this->x, this->y, 2, 0.7, 0, yellow, 1);
}

template <class Self>
void Water<Self>::describe(rt::Fields& f) {
    Strip::describe(f);
    f("wybn", wybn);
}

template struct Water<fale>;
template struct Water<fale2>;

void fale::create() {
    Water<fale>::create();
    vapour_ = {.sprite = &spr("oparspr"),
               .animate = true,
               .stretch = true,
               .size = {0.9, 3, 0.05, 0},
               .colour = rt::ParticleColour::three(rt::make_colour(26, 255, 0),
                                                   rt::make_colour(255, 255, 0),
                                                   rt::make_colour(255, 245, 0)),
               .alpha = rt::ParticleAlpha::three(1, 0.5, 0),
               .speed = {2, 3, -0.09, 0},
               .direction = {45, 135, 0, 0},
               .orientation = {1, 359, 2, 0},
               .relative = true,
               .life_min = 20,
               .life_max = 80};
    system_ = std::make_unique<rt::ParticleSystem>(game(), depth);
}

void fale::begin_step() {
    Strip::begin_step();
    // The vapour goes with the strip, not after it.
    if (!live()) system_.reset();
}

void fale::step() {
    Strip::step();
    if (paused() || irandom(75) != 1) return;
    system_->burst(vapour_, x + irandom_range(5, 955), y - 40, 1);
}

void fale::describe(rt::Fields& f) {
    Water<fale>::describe(f);
    f.prop(
        "opary", [this] { return double(system_ ? system_->count() : 0); },
        [](double) { throw std::invalid_argument("opary can only be read"); });
}

// ---- dodatki2obj ----

Scroll dodatki2obj::scroll() const {
    return {.a = 0, .k = 1.5, .c = 12.5, .variant = V::never_rightward};
}

void dodatki2obj::create() {
    sprite1ch = irandom(1);
    sprite2ch = irandom(1);
    dalpha1 = choose(0, 1);
    dalpha2 = choose(0, 1);
    losy = irandom_range(100, 150);
    depth = -4;
}

void dodatki2obj::draw() {
    // Each piece hangs to the left of its point, so the last is out of view when the set goes.
    auto& c = canvas();
    const auto& first = spr(dodatki[int(sprite1ch)]);
    const auto& second = spr(dodatki[int(sprite2ch)]);
    double top = y - losy;
    c.sprite(first, 0, x, top, 1, 1, 0, rt::c_white, dalpha1);
    c.sprite(second, 0, x + 400, top, 1, 1, 0, rt::c_white, dalpha2);
    c.sprite(first, 0, x + 900, top, 1, 1, 0, rt::c_white, dalpha1);
}

void dodatki2obj::describe(rt::Fields& f) {
    f("sprite1ch", sprite1ch);
    f("sprite2ch", sprite2ch);
    f("dalpha1", dalpha1);
    f("dalpha2", dalpha2);
    f("losy", losy);
}

// ---- beczkaobj ----

Scroll beczkaobj::scroll() const { return {.a = 1, .k = 1, .c = 13}; }

void beczkaobj::create() {
    game().random().randomize();
    depth = 1;
    image_xscale = image_yscale = 1.4;
    image_speed = 0;
    los = irandom(10);
    if (los == 0) {
        sprite_index = &spr("beczkaspr");
    } else if (los <= 3) {
        sprite_index = &spr("smiecispr");
    } else if (los <= 5) {
        sprite_index = &spr("kaczkaspr");
    } else {
        sprite_index = &spr("beczkaatomspr");
        image_index = choose(1, 2, 3);
    }
}

void beczkaobj::step() {
    set_hspeed(przewijanie(scroll(), world_momentum(*this), paused()));
    if (x <= removal_x()) {
        global.beczka -= 1;
        destroy();
    }
    // Bob and rock, paused or not: the canal never stops. The offset moves in steps of 0.05,
    // whose sum may land a hair under 5.1.
    const double bob = 5.1 - 1e-9;
    wznpoz += powzm == 0 ? 0.05 : -0.05;
    if (powzm == 0 && wznpoz >= bob) powzm = 1;
    else if (powzm == 1 && wznpoz <= -bob) powzm = 0;
    y = ystart - wznpoz;
    image_angle += obzm == 0 ? 0.5 : -0.5;
    if (obzm == 0 && image_angle >= 20) obzm = 1;
    else if (obzm == 1 && image_angle <= -20) obzm = 0;
}

void beczkaobj::draw() {
    draw_self();
    canvas().sprite(spr("beczzasl"), 0, x, y + 25, 2, 1, 0, rt::c_white, 0.4);
}

void beczkaobj::describe(rt::Fields& f) {
    f("los", los);
    f("powzm", powzm);
    f("wznpoz", wznpoz);
    f("obzm", obzm);
}

// ---- nascienneobj ----

Scroll nascienneobj::scroll() const { return {.a = 0, .k = 2, .c = 6.5}; }

void nascienneobj::create() {
    game().random().randomize();
    depth = 2;
    const Decoration& d = nascienne[int(irandom(13))];
    sprite_index = &spr(d.sprite);
    image_xscale = image_yscale = d.big ? 2 : 1;
    image_alpha = d.big ? 1 : 0.7;
}

void nascienneobj::step() {
    image_speed = 0.3;
    Scroller::step();
}

// ---- registration ----

void register_scenery_sewers_lab(rt::TypeRegistry& t) {
    t.add<podlogaobj>("podlogaobj");
    t.add<fale>("fale");
    t.add<fale2>("fale2");
    t.add<dodatki2obj>("dodatki2obj");
    t.add<beczkaobj>("beczkaobj");
    t.add<nascienneobj>("nascienneobj");
    register_scenery_lab(t);
}

}  // namespace shambler
