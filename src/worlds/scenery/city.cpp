// The City's scenery, near to far: the street under the lanes with its pavement and posts, the
// near street objects, the house fronts, the far street, the middle blocks and the skyline,
// and the fires that the middle blocks and the skyline light as they come.
#include <string>

#include "worlds/scenery/road_city.h"

namespace shambler {

namespace {
using V = Scroll::Variant;

// The middle distance is dimmed, the skyline almost black against the dusk.
const rt::Colour far_pavement = rt::make_colour(118, 118, 139);
const rt::Colour middle = rt::make_colour(68, 68, 89);
const rt::Colour skyline = rt::make_colour(8, 8, 19);

// Frames of elementyspr1: the lamp post and the bus stop; below them the street objects.
constexpr double lamp = 17, bus_stop = 18;

// The paving slabs.
constexpr const char* pavement_sprite = "podlogaspr";
}  // namespace

// ---- jezdnia2obj ----

Scroll jezdnia2obj::scroll() const { return {.a = 0, .k = 1, .c = 13, .variant = V::walking_only}; }

void jezdnia2obj::create() {
    sprite_index = &spr("jezdnia2spr");
    image_speed = 0;
    image_xscale = image_yscale = 2;
    depth = -9;
    marks.pick(*this);
    przyst = choose(lamp, bus_stop, lamp, lamp, lamp, lamp);
}

void jezdnia2obj::draw() {
    auto& c = canvas();
    const auto& posts = spr("elementyspr1");
    c.sprite(posts, lamp, x + 300, y - 20, 2, 2);
    c.sprite(posts, przyst, x + 620, y - 20, 2, 2);
    c.sprite(posts, lamp, x + 940, y - 20, 2, 2);
    c.sprite(spr(pavement_sprite), marks.wybn, x, y - 20, 2, 0.15);
    draw_self();
    marks.draw(*this);
}

void jezdnia2obj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("przyst", przyst);
    marks.describe(f);
}

// ---- obiekty1 ----

void obiekty1::create() {
    depth = 0;
    // The mirrored ones (even places) come from the first fourteen looks, which read either way.
    for (std::size_t i = 0; i < ob.size(); ++i) ob[i] = irandom(i % 2 ? 16 : 13);
}

void obiekty1::draw() {
    auto& c = canvas();
    const auto& things = spr("elementyspr1");
    for (std::size_t i = 0; i < ob.size(); ++i)
        c.sprite(things, ob[i], x + 160.0 * double(i), 280, i % 2 ? 1 : -1, 1);
}

void obiekty1::describe(rt::Fields& f) {
    Strip::describe(f);
    for (std::size_t i = 0; i < ob.size(); ++i) f("ob" + std::to_string(i), ob[i]);
}

// ---- domy1obj ----

void domy1obj::create() {
    depth = 1;
    sprite_index = &spr("domy1spr");
    image_speed = 0;
    image_index = irandom(6);
}

void domy1obj::draw() {
    canvas().sprite(spr("jezdspr"), 0, x, y - 15, 2, 1);
    draw_self();
}

// ---- obiekty2 ----

void obiekty2::create() {
    game().random().randomize();
    depth = 2;
    for (std::size_t i = 1; i < ob.size(); ++i) ob[i] = irandom(i % 2 ? 13 : 16);
}

void obiekty2::draw() {
    auto& c = canvas();
    const auto& pavement = spr(pavement_sprite);
    c.sprite(pavement, 1, x, y - 7, 1, 0.3, 0, far_pavement);
    c.sprite(pavement, 1, x + 480, y - 7, 1, 0.3, 0, far_pavement);
    const auto& things = spr("elementyspr1");
    for (std::size_t i = 1; i < ob.size(); ++i)
        c.sprite(things, ob[i], x + 64.0 * double(i), 260, i % 2 ? -0.6 : 0.6, 0.6, 0, middle);
}

void obiekty2::describe(rt::Fields& f) {
    Strip::describe(f);
    for (std::size_t i = 1; i < ob.size(); ++i) f("ob" + std::to_string(i), ob[i]);
}

// ---- domy2obj ----

void domy2obj::create() {
    depth = 3;
    bud1 = irandom(6);
    bud2 = irandom(6);
    double fx = x + irandom(960);
    spawn<oginobj>(fx, y - irandom(50), depth);
}

void domy2obj::draw() {
    auto& c = canvas();
    const auto& blocks = spr("budynki");
    c.sprite(blocks, bud1, x, y, 0.6, 0.6, 0, middle);
    c.sprite(blocks, bud2, x + 680, y, 0.6, 0.6, 0, middle);
}

void domy2obj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("bud1", bud1);
    f("bud2", bud2);
}

// ---- domy3obj ----

void domy3obj::create() {
    game().random().randomize();
    depth = 5;
    for (std::size_t i = 1; i < el.size(); ++i) el[i] = irandom(9);
    double fx = x + irandom(960);
    spawn<ogin2obj>(fx, y - irandom(50), depth);
    wybn = irandom(3);
    for (auto& b : bud) b = irandom(6);
}

void domy3obj::draw() {
    auto& c = canvas();
    c.sprite(spr("chmuryspr"), 0, x, y - 240, 5, 3, 0, rt::c_white, 0.9);
    const auto& blocks = spr("budynki");
    for (std::size_t i = 0; i < bud.size(); ++i)
        c.sprite(blocks, bud[i], x + 150.0 * double(i), y, 0.3, 0.3, 0, skyline);
    const auto& things = spr("elementyspr1");
    for (std::size_t i = 1; i < el.size(); ++i)
        c.sprite(things, el[i], x + 64.0 * double(i), 260, 0.6, 0.6, 0, skyline);
    const auto& pavement = spr(pavement_sprite);
    for (double dx : {320.0, 640.0, 0.0})
        c.sprite(pavement, wybn, x + dx, y, 0.7, 0.2, 0, skyline);
}

void domy3obj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("wybn", wybn);
    for (std::size_t i = 1; i < el.size(); ++i) f("el" + std::to_string(i), el[i]);
    for (std::size_t i = 0; i < bud.size(); ++i) f("bud" + std::to_string(i), bud[i]);
}

// ---- the fires ----

const FireRow oginobj::row{3, 1, 1.5, 1, {0.5, 0.8, 1}, 3, 3};
const FireRow ogin2obj::row{2, 1.5, 2, 0.5, {0.4, 0.8, 1}, 5, 5};

template <class Self>
void Fire<Self>::create() {
    const FireRow& r = Self::row;
    sprite_index = &spr("oginspr");
    image_speed = r.frame_speed;
    image_xscale = image_yscale = r.scale;
    image_alpha = r.alpha;
    skala1 = r.skala1;
    liczdym = liczdym1 = 0;
    depth = r.depth;
}

template <class Self>
void Fire<Self>::step() {
    if (!paused()) {
        // The smoke runs its nine frames two steps each; the flame's alpha flickers.
        liczdym += 1;
        if (liczdym >= 2) {
            liczdym = 0;
            liczdym1 += 1;
            if (liczdym1 > 8) liczdym1 = 0;
        }
        const auto& f = Self::row.flicker;
        image_alpha = choose(f[0], f[1], f[2]);
    }
    Scroller::step();
}

template <class Self>
void Fire<Self>::draw() {
    auto& c = canvas();
    c.sprite(spr("dymspr"), liczdym1, x, y, skala1, skala1, 0, rt::c_white, 0.8);
    c.sprite(spr("poswiata"), 0, x, y, skala1, skala1, 0, rt::c_white, 0.2);
    draw_self();
}

template <class Self>
void Fire<Self>::describe(rt::Fields& f) {
    f("skala1", skala1);
    f("liczdym", liczdym);
    f("liczdym1", liczdym1);
}

template struct Fire<oginobj>;
template struct Fire<ogin2obj>;

}  // namespace shambler
