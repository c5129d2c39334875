// The base of every game object: an instance that reaches `global` and the game's assets.
#pragma once
#include <string_view>

#include "core/global.h"
#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/game.h"

namespace shambler {

struct Obj : rt::Instance {
    Global& global;
    Obj() : global(game().state<Global>()) {}

    /// A sprite of the game by name (a missing one stops the game at start).
    const rt::Sprite& spr(std::string_view name) const { return game().assets().sprite(name); }
    /// True while play is frozen.
    bool paused() const { return global.pause != 0; }
    /// A precise press or release test against this object's shape as drawn.
    bool over(int p) const { return contains_point(pointer_x(p), pointer_y(p), true); }
};

/// Finds the first live instance of a type by name; null while the type is not in the game
/// or none is live (for objects that later parts of the game bring).
rt::Instance* first_named(rt::Game& game, std::string_view type);
/// Creates an instance of the named type at (x, y, depth) unless one is live or the type is
/// not in the game.
void create_once(rt::Game& game, std::string_view type, double x, double y, double depth);

/// A slide-out HUD button or the menu button: open while `wcisniety` is 1.
struct HudToggle : Obj {
    double wcisniety = 0;
    void describe(rt::Fields& f) override { f("wcisniety", wcisniety); }
};

/// The touch-button rule: presses on the button take the pressed look and set `pressed`;
/// any release restores the look, and a release over the button acts. Returns how many
/// releases acted.
template <class Button, class Press, class Restore>
int dotykguzika(Button& b, int first, int last, double& pressed, Press&& press_look,
                Restore&& normal_look) {
    int acted = 0;
    for (int p = first; p <= last; ++p) {
        if (b.pointer_pressed(p) && b.over(p)) {
            press_look();
            pressed = 1;
        }
        if (b.pointer_released(p)) {
            normal_look();
            if (b.over(p)) {
                pressed = 0;
                ++acted;
            }
        }
    }
    return acted;
}

}  // namespace shambler
