// The Laboratory scenery: the corridor strip (glass-walled back wall, its fans, the tiled
// floor and its shading), and behind the glass the row of lab machines and the far lab's
// benches, each farther plane slower than the last.
#include <string>

#include "worlds/scenery/sewers_lab.h"

namespace shambler {

namespace {
using V = Scroll::Variant;

// Where a wall variant's two fans may sit: from `from` to `to` in steps of 32, every place
// equally likely.
struct FanRange {
    double from, to;
};
struct FanPlaces {
    FanRange first, second;
};
constexpr FanPlaces went[5] = {
    {{32, 480}, {512, 928}},
    {{32, 96}, {352, 928}},
    {{256, 352}, {640, 704}},
    {{32, 160}, {800, 928}},
    {{352, 448}, {480, 608}},
};

// The wall variant with the specimen shelf.
constexpr int shelf_wall = 3;
}  // namespace

// ---- podlogalabobj ----

Scroll podlogalabobj::scroll() const {
    return {.a = 0, .k = 1, .c = 13, .variant = V::walking_only};
}

void podlogalabobj::create() {
    sprite_index = &spr("podlogalabspr");
    image_speed = 0;
    image_xscale = 1;
    image_yscale = 1.1;
    depth = -9;
    wybn = choose(0, 1, 2);
    // While the level sign stands, the plain wall keeps the view calm behind it.
    labsciana = first_named(game(), "infoobj2") ? 0 : irandom(4);
    auto pick = [this](FanRange r) { return r.from + 32 * irandom((r.to - r.from) / 32); };
    const FanPlaces& p = went[int(labsciana)];
    wentchoose1 = pick(p.first);
    wentchoose2 = pick(p.second);
    liczwyw = liczwys = 0;
}

void podlogalabobj::step() {
    Strip::step();
    // The fans turn paused or not: a frame every fourth step.
    liczwyw += 0.3;
    if (liczwyw >= 1) {
        liczwyw = 0;
        liczwys += 1;
        if (liczwys > 2) liczwys = 0;
    }
}

void podlogalabobj::draw() {
    auto& c = canvas();
    c.sprite(spr("labscianyspr"), labsciana, x, y);
    const auto& fan = spr("wen1spr");
    c.sprite(fan, liczwys, x + wentchoose1, 32);
    c.sprite(fan, liczwys, x + wentchoose2, 32);
    draw_self();
    if (labsciana == shelf_wall) {
        const auto& jar = spr("pojemnikispr");
        c.sprite(jar, 0, x + 388, y - 64, -0.5, 0.5);
        c.sprite(jar, wybn, x + 584, y - 64, 0.5, 0.5);
        c.sprite(jar, 1, x + 332, y - 16, -1, 1);
        c.sprite(jar, wybn, x + 648, y - 16, 1, 1);
    }
    c.sprite(spr("cieniowaniepodlogaspr"), wybn, x, y);
}

void podlogalabobj::describe(rt::Fields& f) {
    Strip::describe(f);
    f("wybn", wybn);
    f("labsciana", labsciana);
    f("wentchoose1", wentchoose1);
    f("wentchoose2", wentchoose2);
    f("liczwyw", liczwyw);
    f("liczwys", liczwys);
}

// ---- obiekty1lab ----

Scroll obiekty1lab::scroll() const {
    return {.a = 0, .k = 1.5, .c = 8, .variant = V::never_rightward};
}

void obiekty1lab::create() {
    for (double& o : ob) o = irandom(4);
    depth = 0;
}

void obiekty1lab::draw() {
    // Every other machine is mirrored, so that a row of equal ones does not read as a copy.
    auto& c = canvas();
    const auto& machines = spr("obiektylabspr");
    for (int i = 0; i < 7; ++i) c.sprite(machines, ob[i], x + 160 * i, 280, i % 2 ? 1 : -1, 1);
}

void obiekty1lab::describe(rt::Fields& f) {
    Strip::describe(f);
    for (int i = 0; i < 7; ++i) f("ob" + std::to_string(i), ob[i]);
}

// ---- obiekty2lab ----

Scroll obiekty2lab::scroll() const {
    return {.a = 0, .k = 2, .c = 6, .variant = V::never_rightward};
}

void obiekty2lab::create() {
    sprite_index = &spr("obiekty2labspr");
    image_speed = 0;
    image_index = 0;
    depth = 1;
}

void register_scenery_lab(rt::TypeRegistry& t) {
    t.add<podlogalabobj>("podlogalabobj");
    t.add<obiekty1lab>("obiekty1lab");
    t.add<obiekty2lab>("obiekty2lab");
}

}  // namespace shambler
