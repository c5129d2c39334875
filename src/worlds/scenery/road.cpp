// The Road's scenery: the asphalt strip under the lanes with its guard rail, shadows, tyres and
// potholes, and the three forest layers behind it. Also what both road strips share, and the
// registration of the Road's and the City's scenery.
#include <string>

#include "worlds/scenery/road_city.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {
using V = Scroll::Variant;

// Both road strips move with the zombie's stride and stand while it stands.
constexpr Scroll road_scroll{.a = 0, .k = 1, .c = 13, .variant = V::walking_only};
}  // namespace

Scroll parallax(double k) { return {.a = 0, .k = k, .c = 12 / k, .variant = V::never_rightward}; }

// ---- RoadMarks ----

void RoadMarks::pick(const Obj& o) {
    wybsh = o.irandom(3);
    wybn = o.irandom(1);
    obrt = o.irandom(359);
    losdziura1 = o.irandom_range(64, 140);
    losdziura2 = o.irandom_range(64, 900);
    losdziura3 = o.irandom_range(64, 900);
}

void RoadMarks::draw(const Obj& o) const {
    auto& c = o.canvas();
    c.sprite(o.spr("roadsprsh"), wybsh, o.x, o.y, 1, 1, 0, rt::c_white, 0.9);
    c.sprite(o.spr("roadtiresspr"), 0, o.x + losdziura3, o.y + 111, 1, 1, obrt, rt::c_white, 0.9);
    c.sprite(o.spr("roaddzspr"), wybn, o.x + losdziura2, o.y + losdziura1);
}

void RoadMarks::describe(rt::Fields& f) {
    f("wybsh", wybsh);
    f("wybn", wybn);
    f("obrt", obrt);
    f("losdziura1", losdziura1);
    f("losdziura2", losdziura2);
    f("losdziura3", losdziura3);
}

// ---- jezdniaobj ----

Scroll jezdniaobj::scroll() const { return road_scroll; }

void jezdniaobj::create() {
    sprite_index = &spr("jezdniaspr");
    image_speed = 0;
    image_xscale = image_yscale = 2;
    depth = -9;
    bob = irandom(2);
    marks.pick(*this);
}

void jezdniaobj::draw() {
    canvas().sprite(spr("barieryspr"), bob, x, y - 80);
    draw_self();
    marks.draw(*this);
}

void jezdniaobj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("bob", bob);
    marks.describe(f);
}

// ---- the forest ----

// Near to far: each farther layer is smaller, slower and darker, its undergrowth tighter.
const ForestRow drzewa1obj::row{"drzewa1spr", 2, 0, 2, 0.7, 0, 335, rt::c_white,
                                96, 10, 0, 280, 1, rt::c_white};
const ForestRow drzewa2obj::row{"drzewa2spr", 1, 1, 3, 0.5, 1, 310, rt::make_colour(118, 118, 139),
                                96, 10, 0, 250, 0.7, rt::make_colour(48, 48, 69)};
// The far row leaves a gap where its thirteenth plant would stand.
const ForestRow drzewa3obj::row{"drzewa3spr", 1, 2, 5, 0.5, 2, 310, rt::make_colour(48, 48, 79),
                                64, 15, 13, 220, 0.5, rt::make_colour(14, 17, 25)};

template <class Self>
void Forest<Self>::create() {
    const ForestRow& r = Self::row;
    for (int i = 1; i <= r.last; ++i)
        if (i != r.skip) lasel[std::size_t(i - 1)] = this->irandom(17);
    pol = this->irandom(960);
    this->sprite_index = &this->spr(r.sprite);
    this->image_speed = 0;
    this->image_index = this->irandom(r.frames - 1);
    this->depth = r.depth;
}

template <class Self>
void Forest<Self>::draw() {
    const ForestRow& r = Self::row;
    auto& c = this->canvas();
    double x = this->x, y = this->y;
    c.sprite(this->spr("godrayspr"), 0, x + pol, 5, r.ray_scale, r.ray_scale, 0, rt::c_white, 0.5);
    c.sprite(this->spr("laspodloga"), r.ground_frame, x, y + r.ground_dy, 1, 0.5, 0, r.ground_tint);
    this->draw_self();
    const auto& plants = this->spr("laselementy");
    for (int i = 1; i <= r.last; ++i) {
        if (i == r.skip) continue;
        c.sprite(plants, lasel[std::size_t(i - 1)], x + r.spacing * i, r.element_y,
                 r.element_scale, r.element_scale, 0, r.element_tint);
    }
}

template <class Self>
void Forest<Self>::describe(rt::Fields& f) {
    Strip::describe(f);
    f("pol", pol);
    for (int i = 1; i <= Self::row.last; ++i)
        if (i != Self::row.skip) f("lasel" + std::to_string(i), lasel[std::size_t(i - 1)]);
}

template struct Forest<drzewa1obj>;
template struct Forest<drzewa2obj>;
template struct Forest<drzewa3obj>;

// ---- registration ----

void register_scenery_road_city(rt::TypeRegistry& t) {
    t.add<jezdniaobj>("jezdniaobj");
    t.add<drzewa1obj>("drzewa1obj");
    t.add<drzewa2obj>("drzewa2obj");
    t.add<drzewa3obj>("drzewa3obj");
    t.add<jezdnia2obj>("jezdnia2obj");
    t.add<obiekty1>("obiekty1");
    t.add<domy1obj>("domy1obj");
    t.add<obiekty2>("obiekty2");
    t.add<domy2obj>("domy2obj");
    t.add<domy3obj>("domy3obj");
    t.add<oginobj>("oginobj");
    t.add<ogin2obj>("ogin2obj");
}

}  // namespace shambler
