// The level buttons and the unlock chain. The button's frame is its state (0 locked, 1 open,
// 2 done, 3 done and held down); the padlock bobs and swings, and locked and open buttons
// wobble as they slowly turn.
#include "frontend/level_buttons.h"

#include <string>
#include <utility>

#include "core/feedback.h"
#include "frontend/menu.h"

namespace shambler {

namespace {

// The badge sprite of each world, Sewers to City.
const char* const world_badges[] = {"guzikpoziomu1spr", "guzikpoziomu2spr", "guzikpoziomu3spr",
                                    "guzikpoziomu4spr"};

// The number stands on an upright tag on the badge's lower rim, drawn after the padlock so
// neither its bob nor its swing hides it; the badge turns beneath it.
constexpr double tag_drop = 33;
constexpr double number_scale = 0.8;
// The number's colours: yellow to orange, grey while locked.
constexpr rt::Colour number_top = 65535, number_bottom = 0x20a0ff;
constexpr rt::Colour number_locked = 0xd0d0d0, number_locked_bottom = 0x909090;

template <int... N>
void add_levels(rt::TypeRegistry& t, std::integer_sequence<int, N...>) {
    (t.add<lvl<N + 1>, guzikpoziomu>("lvl" + std::to_string(N + 1)), ...);
}

}  // namespace

std::pair<double, double> level_button_place(int n) {
    int row = (n - 1) / 6, col = (n - 1) % 6;
    return {80 + 98.0 * col, 178 + 90.0 * row};
}

int guzikpoziomu::chain_frame(const Global& g, int n, bool pressed) {
    bool done = g.uk[std::size_t(n)] == 1, undone = g.uk[std::size_t(n)] == 0;
    if (n == 1) return undone ? 1 : done && !pressed ? 2 : -1;
    bool before_done = g.uk[std::size_t(n - 1)] == 1, before_undone = g.uk[std::size_t(n - 1)] == 0;
    if (before_undone && undone) return 0;
    if (before_done && undone) return 1;
    if (before_done && done && !pressed) return 2;
    return -1;
}

void guzikpoziomu::create() {
    sprite_index = &spr(world_badges[(level() - 1) / 6]);
    image_index = 1;
    image_speed = 0;
    image_xscale = image_yscale = 1;
    image_angle = 0;
    pressed = liczanim = liczanim1 = unosz = unosz1 = wah1 = sw1 = 0;
    drganie1 = 60;
    depth = 0;
}

void guzikpoziomu::state_from_flags() {
    int f = chain_frame(global, level(), pressed == 1);
    if (f >= 0) image_index = f;
}

void guzikpoziomu::input() {
    if (exists<informacjamenu>() || paused()) return;
    int acts = dotykguzika(
        *this, 0, 3, pressed,
        [this] {
            if (image_index == 2) image_index = 3;
            drganie1 = 60;  // the padlock swings again at full reach
            image_xscale -= 0.1;
            image_yscale -= 0.1;
        },
        [this] {
            if (image_index == 3) image_index = 2;
            image_xscale = image_yscale = 1;
        });
    // Only an open button enters its level; the touches never change frame 1.
    if (acts > 0 && image_index == 1) game().room_goto("poziom" + std::to_string(level()));
}

void guzikpoziomu::animate_padlock() {
    if (++liczanim >= 15) {
        liczanim = 0;
        if (++liczanim1 >= 3) liczanim1 = 0;
    }
    if (unosz == 0) unosz1 += 1;
    if (unosz1 >= 5 && unosz == 0) unosz = 1;
    if (unosz == 1) unosz1 -= 1;
    if (unosz1 <= -20 && unosz == 1) unosz = 0;
    if (image_index == 0 || image_index == 1) image_angle += unosz1 / 10;
    if (drganie1 > 0) {
        if (sw1 == 0) wah1 += 15;
        if (wah1 >= drganie1 && sw1 == 0) drganie1 -= 5, sw1 = 1;
        if (sw1 == 1) wah1 -= 15;
        if (wah1 <= -drganie1 && sw1 == 1) drganie1 -= 5, sw1 = 0;
    } else {
        wah1 = 0;
    }
}

void guzikpoziomu::step() {
    state_from_flags();
    input();
    animate_padlock();
}

void guzikpoziomu::draw() {
    shadow3(*this);
    auto& c = canvas();
    const rt::Sprite& lock = spr("klodkaspr");
    if (image_index == 0) c.sprite(lock, 0, x, y + unosz1, 1, 1, wah1);
    else if (image_index == 1) c.sprite(lock, liczanim1, x, y + unosz1, 1, 1, unosz1 / 2);
    else if (image_index == 2) image_angle = unosz1 / 2;
    double ty = y + tag_drop * image_yscale;
    c.sprite(spr("tabliczkaspr"), 0, x, ty, image_xscale, image_yscale);
    bool locked = image_index == 0;
    c.text(x, ty, std::to_string(level()),
           {.font = global.fontalt1, .halign = rt::HAlign::centre, .valign = rt::VAlign::middle,
            .colour = locked ? number_locked : number_top,
            .gradient = locked ? number_locked_bottom : number_bottom,
            .xscale = number_scale * image_xscale, .yscale = number_scale * image_yscale});
}

void guzikpoziomu::describe(rt::Fields& f) {
    f("pressed", pressed);
    f("liczanim", liczanim);
    f("liczanim1", liczanim1);
    f("unosz", unosz);
    f("unosz1", unosz1);
    f("wah1", wah1);
    f("sw1", sw1);
    f("drganie1", drganie1);
}

void register_level_buttons(rt::TypeRegistry& t) {
    t.add_abstract<guzikpoziomu>("guzikpoziomu");
    add_levels(t, std::make_integer_sequence<int, 24>());
}

}  // namespace shambler
