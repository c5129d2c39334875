// The menu panel `informacjamenu` and the menu buttons. Every button of the front end (the
// panel's rows, the dialogs' "OK" and "CANCEL", the tutorial's "Prev.", "Next" and "Exit")
// is one pattern, `guzikmenu`: a tinted background with a label, a pressed look, an action on
// a release over it, and locks and hides while a dialog is open. Each button is one row of
// the table in menu.cpp.
#pragma once
#include <array>

#include "core/object.h"

namespace shambler {

struct guzikmenu;

/// How a button's background gradient runs.
enum class Gradient { top_down, col2_left, col1_left };

/// When a button removes itself.
enum class Lifetime { with_panel, with_dialog, room };

/// One menu button: its label, place, colours, locks and action.
struct MenuButtonRow {
    const char* name;
    const char* label;
    double row;                          // offset below the panel; 0 for a button left in place
    int barw;                            // colour row 1 to 4 (global.barw1 .. barw4)
    std::array<const char*, 2> locks{};  // taps ignored while one of these exists
    std::array<const char*, 2> hides{};  // not drawn while one of these exists
    Gradient gradient = Gradient::top_down;
    Lifetime lifetime = Lifetime::with_panel;
    bool save_label = false;             // the label turns red while this room has no save
    void (*action)(guzikmenu&) = nullptr;
};

/// The button pattern; a member names its row.
struct guzikmenu : Obj {
    double rozmyg = 0, wysw = 1, col1 = 0, col2 = 0;

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;

    virtual const MenuButtonRow& row() const = 0;
    /// The label's top and bottom colours.
    std::pair<rt::Colour, rt::Colour> label_colours() const;
    /// True when an instance of the named type is live.
    bool any(const std::array<const char*, 2>& names) const;
};

/// The member of row I of the button table.
template <int I>
struct MenuButton : guzikmenu {
    const MenuButtonRow& row() const override;
};

/// The panel that carries a room kind's column of menu buttons; it follows `menuobj`.
struct informacjamenu : Obj {
    void create() override;
    void step() override;
    void draw() override;
    /// Follows the menu button (off the top of the view while the options are open).
    void follow();
};

/// Registers the panel and every menu button.
void register_menu(rt::TypeRegistry& t);

}  // namespace shambler
