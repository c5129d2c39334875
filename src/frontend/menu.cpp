// The menu panel and the menu-button table. A button's row says where it stands, which
// colour row it pulses with, what locks and hides it and what a release over it does; the
// pattern's step and draw are shared by all thirteen.
#include "frontend/menu.h"

#include <span>
#include <string_view>
#include <utility>

#include "core/feedback.h"
#include "core/level.h"
#include "core/save_files.h"
#include "frontend/dialogs.h"
#include "platform/ini_file.h"
#include "platform/storage.h"

namespace shambler {

namespace {

// True when the last full save was made in this very room.
bool save_here(const Global& g) {
    // std::get_if gives null when `poziom` holds something other than a string, and the answer is
    // then no, whatever `nazwpok` says.
    const auto* room = std::get_if<std::string>(&g.poziom);
    return room && *room == g.nazwpok;
}

void leave_for(guzikmenu& b, const char* room) {
    stopdzwieki(b.game());
    b.game().room_goto(room);
}

void stop_level_music(rt::Game& g) {
    // Asks has_sound first so that stop is not called with a name the audio output does not hold.
    if (g.audio().has_sound("music1snd")) g.audio().stop("music1snd");
}

// Where the last full save belongs to this room, the room is simply restarted. Unlike
// restart_level this writes no `reset` flag beforehand, and that flag is the only difference
// between the two restarts. Anywhere else a popup in red (255) says there is nothing to load, and
// the room goes on.
void load_last(guzikmenu& b) {
    if (save_here(b.global)) {
        stopdzwieki(b.game());
        stop_level_music(b.game());
        b.game().room_restart();
        return;
    }
    auto* p = b.spawn<punktacja3>(b.x, b.y, -10002);
    p->value = std::string("No save for this room");
    p->colord = 255;
}

void restart_level(guzikmenu& b) {
    stopdzwieki(b.game());
    stop_level_music(b.game());
    // The IniFile is a temporary, destroyed at the end of this statement, so it is gone before
    // room_restart is called.
    rt::IniFile(b.game().storage(), sav_ini).write_real("status", "reset", 1);
    b.game().room_restart();
}

void open_reset(guzikmenu& b) {
    // A second tap while the dialog is open must not stack another one. This dialog is placed from
    // the button that opened it, while open_options uses a fixed place.
    if (!b.exists<resetobj>()) b.spawn<resetobj>(b.x - 300, b.y - 250, -9999);
}

void open_options(guzikmenu& b) {
    if (!b.exists<optobj>()) b.spawn<optobj>(210, 80, -9999);
}

// Serves both dialogs, since either may have brought up the OK button. The volumes are written
// only when the options are open, and the block ends the IniFile's life before the dialog is told
// to close.
void confirm(guzikmenu& b) {
    if (b.exists<optobj>()) {
        rt::IniFile ini(b.game().storage(), sav_ini);
        ini.write_real("efekty", "sfx", b.global.sfx);
        ini.write_real("muzyka", "mus", b.global.mus);
    }
    // Only a flag is raised here; acting on it is left to the reset dialog itself.
    if (auto* r = b.find<resetobj>()) r->okdel = 1;
    if (auto* o = b.find<optobj>()) o->deactivate();
}

// Rows of the table below, by the button they make.
enum Row : int { menuglob, menumisji, play, tutorial, load, restart, remove, options, ok_row };

// Closes the reset dialog and takes the OK button with it; an open options dialog is not touched.
// The button destroys itself last, which is why step checks live() after running an action.
void cancel(guzikmenu& b) {
    if (auto* r = b.find<resetobj>()) r->deactivate();
    b.with<MenuButton<ok_row>>([](auto& ok) { ok.deactivate(); });
    b.destroy();
}

void page_back(guzikmenu& b) {
    // Pages run from 0 to 11, so a tap on the first page changes nothing.
    if (b.global.tutlicz > 0) b.global.tutlicz -= 1;
}

void page_on(guzikmenu& b) {
    // 11 is the index of the last entry of tutorial_pages; adding a page means raising this limit
    // and the clamp in tutorialster::draw as well.
    if (b.global.tutlicz < 11) b.global.tutlicz += 1;
}

// A row that lists one name, such as {opt}, leaves the second array entry null, so these lists
// reach any_named with null entries in them.
constexpr const char* opt = "optobj";
constexpr const char* res = "resetobj";
constexpr const char* ok = "okobj";

// The buttons, in the order of the MenuButton<I> members.
constexpr MenuButtonRow menu_buttons[] = {
    {.name = "menuglobj", .label = "Main Menu", .row = 32, .barw = 1, .locks = {opt, res},
     .hides = {opt, res}, .action = [](guzikmenu& b) { leave_for(b, "glowny"); }},
    {.name = "menumisjiobj", .label = "Levels", .row = 32, .barw = 1, .locks = {opt},
     .action = [](guzikmenu& b) { leave_for(b, "wybormisji"); }},
    {.name = "playobj", .label = "PLAY", .row = 32, .barw = 1, .locks = {opt, res},
     .hides = {opt, res}, .action = [](guzikmenu& b) { leave_for(b, "wybormisji"); }},
    {.name = "tutorialobj", .label = "Tutorial", .row = 132, .barw = 2, .locks = {ok},
     .hides = {ok}, .action = [](guzikmenu& b) { b.game().room_goto("tutorialroom"); }},
    {.name = "loadobj", .label = "Load Last", .row = 132, .barw = 2, .locks = {opt},
     .save_label = true, .action = load_last},
    {.name = "restartobj", .label = "Restart", .row = 232, .barw = 3, .locks = {opt},
     .action = restart_level},
    {.name = "deleteobj", .label = "RESET", .row = 232, .barw = 3, .locks = {opt, res},
     .hides = {opt, res}, .action = open_reset},
    {.name = "optionsobj", .label = "Options", .row = 332, .barw = 4, .locks = {opt, ok},
     .hides = {opt, ok}, .action = open_options},
    {.name = "okobj", .label = "OK", .row = 0, .barw = 1, .lifetime = Lifetime::with_dialog,
     .action = confirm},
    {.name = "noobj", .label = "CANCEL", .row = 0, .barw = 1, .lifetime = Lifetime::with_dialog,
     .action = cancel},
    {.name = "prevobj", .label = "Prev.", .row = 0, .barw = 1, .gradient = Gradient::col2_left,
     .lifetime = Lifetime::room, .action = page_back},
    {.name = "nextobj", .label = "Next", .row = 0, .barw = 1, .gradient = Gradient::col1_left,
     .lifetime = Lifetime::room, .action = page_on},
    {.name = "backobj", .label = "Exit", .row = 0, .barw = 1, .lifetime = Lifetime::room,
     .action = [](guzikmenu& b) { b.game().room_goto("wybormisji"); }},
};
// register_menu builds its index sequence from this count, so a row added to the table is
// registered without further changes.
constexpr int button_count = int(std::size(menu_buttons));

// The Row values are plain indexes into the table. If a named row is moved without its enumerator,
// the build stops at the assertion below instead of a column quietly getting the wrong button.
constexpr bool row_is(Row r, std::string_view name) { return menu_buttons[r].name == name; }
static_assert(row_is(menuglob, "menuglobj") && row_is(menumisji, "menumisjiobj") &&
              row_is(play, "playobj") && row_is(tutorial, "tutorialobj") &&
              row_is(load, "loadobj") && row_is(restart, "restartobj") &&
              row_is(remove, "deleteobj") && row_is(options, "optionsobj") &&
              row_is(ok_row, "okobj"));

// Each room kind's column: the buttons and where the panel's create puts them.
struct PanelEntry {
    // A Row value, used as the index into menu_buttons.
    int button;
    // Offset from the panel at creation only. The button's own step then places it at panel x + 94
    // and panel y + its `row`: restart is created 200 below the panel and moves to 232 below it.
    double dx, dy;
};
constexpr PanelEntry level_column[] = {
    {.button = menumisji, .dx = 32, .dy = 0},
    {.button = load, .dx = 32, .dy = 100},
    {.button = restart, .dx = 32, .dy = 200},
    {.button = options, .dx = 32, .dy = 300},
};
constexpr PanelEntry mission_column[] = {
    {.button = options, .dx = -32, .dy = 300},
    {.button = tutorial, .dx = -32, .dy = 200},
    {.button = remove, .dx = -32, .dy = 100},
    {.button = menuglob, .dx = -32, .dy = 0},
};
constexpr PanelEntry main_column[] = {
    {.button = options, .dx = -32, .dy = 300},
    {.button = remove, .dx = -32, .dy = 100},
    {.button = play, .dx = -32, .dy = 0},
};

// The comma fold runs from left to right, so the types are registered in table order, each under
// its row's name and with guzikmenu as parent. The panel creates its buttons by these same names.
template <int... I>
void add_buttons(rt::TypeRegistry& t, std::integer_sequence<int, I...>) {
    (t.add<MenuButton<I>, guzikmenu>(menu_buttons[I].name), ...);
}

}  // namespace

// Defined here because the table is visible only in this file; add_buttons instantiates it for
// each row.
template <int I>
const MenuButtonRow& MenuButton<I>::row() const {
    return menu_buttons[I];
}

// ---- the button pattern ----

void guzikmenu::create() {
    sprite_index = &spr("guzikmenuspr");
    image_speed = 0;
    image_xscale = 0.3;
    image_yscale = 0.7;
    // Panel buttons share -9999, the depth the two dialogs are spawned at; dialog and room buttons
    // take -10001 instead.
    depth = row().lifetime == Lifetime::with_panel ? -9999 : -10001;
    rozmyg = 0;
    wysw = 1;
}

// The order matters: first the check whether the button should still exist, then taps, then
// hiding, so that a dialog opened by this step's own tap can hide the button at once. Place and
// tint come last and are skipped when the button has gone.
void guzikmenu::step() {
    const MenuButtonRow& r = row();
    image_xscale = 0.3;
    image_yscale = 0.7;
    const auto* panel = find<informacjamenu>();
    // A dialog button stays as long as either dialog is open, and a room button does not remove
    // itself here.
    bool gone = r.lifetime == Lifetime::with_panel ? !panel
              : r.lifetime == Lifetime::with_dialog ? !exists<optobj>() && !exists<resetobj>()
                                                    : false;
    if (gone) {
        destroy();
        return;
    }
    // While locked, the button reads no taps and `wysw` keeps its value. In each row that hides,
    // the locks name the same objects, so an undrawn button takes no taps and shows again once
    // they are gone.
    if (!any_named(game(), r.locks)) {
        wysw = 1;
        int acts = dotykguzika(*this, 0, 3, rozmyg, [] {}, [this] { rozmyg = 0; });
        // More than one act can come out of a single step. An action may destroy the button, as
        // cancel does, so live() is asked before each further run.
        for (int i = 0; i < acts && live(); ++i) r.action(*this);
        if (!live()) return;
    }
    if (any_named(game(), r.hides)) wysw = 0;
    // Following the panel also carries the buttons out of sight: with the panel at y = -500, the
    // Options button (row 332) stands at -168.
    if (panel && r.lifetime == Lifetime::with_panel) {
        x = panel->x + 94;
        y = panel->y + r.row;
    }
    const double barw[4] = {global.barw1, global.barw2, global.barw3, global.barw4};
    // The table counts colour rows from 1, the array from 0.
    int b = int(barw[r.barw - 1]);
    // With b = 0 the colours are (136, 217, 22) and (0, 173, 122). The channels stay within 255 up
    // to b = 38, where the first green reaches exactly 255.
    col1 = rt::make_colour(136 + b, 217 + b, 22 + b);
    col2 = rt::make_colour(6 * b, 173 + b, 122 + b);
}

std::pair<rt::Colour, rt::Colour> guzikmenu::label_colours() const {
    if (row().save_label && !save_here(global)) return {255, 0};
    return {rt::c_yellow, rt::c_lime};
}

void guzikmenu::draw() {
    if (wysw == 0) return;
    const MenuButtonRow& r = row();
    auto& c = canvas();
    bool down = rozmyg == 1;
    // The offsets go with the scales so that the background shrinks about its middle: 586 wide at
    // 0.4 is 234 from x - 120, and at 0.3 it is 176 from x - 92. Change one and the other must
    // follow.
    double bx = down ? x - 92 : x - 120, by = down ? y - 20 : y - 30;
    double sx = down ? 0.3 : 0.4, sy = down ? 0.7 : 0.8;
    rt::Colour c1 = rt::Colour(col1), c2 = rt::Colour(col2);
    rt::Colour tl = c1, tr = c1, br = c2, bl = c2;
    // "Prev." and "Next" mirror each other: at the left and right of the tutorial, both have col2
    // at their outer edge.
    if (r.gradient == Gradient::col2_left) tl = bl = c2, tr = br = c1;
    if (r.gradient == Gradient::col1_left) tl = bl = c1, tr = br = c2;
    c.sprite_general(spr("tloguzikaspr"), 0, 0, 0, 586, 122, bx, by, sx, sy, 0, tl, tr, br, bl, 1);
    auto [top, bottom] = label_colours();
    double scale = down ? 0.6 : 0.7;
    c.text(x, down ? y + 2 : y - 10, r.label,
           {.font = global.fontalt1, .halign = rt::HAlign::centre, .colour = top,
            .gradient = bottom, .xscale = scale, .yscale = scale});
}

void guzikmenu::describe(rt::Fields& f) {
    f("rozmyg", rozmyg);
    f("wysw", wysw);
    f("col1", col1);
    f("col2", col2);
}

// ---- the panel ----

void informacjamenu::create() {
    sprite_index = &spr("informacjamenuspr");
    image_speed = 0;
    image_xscale = image_yscale = 0.4;
    depth = -9998;
    // Stays empty in any other room, where the panel then makes no buttons.
    std::span<const PanelEntry> column;
    const std::string& room = game().room_name();
    if (level_of_room(room)) column = level_column;
    else if (room == "wybormisji") column = mission_column;
    else if (room == "glowny") column = main_column;
    for (const PanelEntry& e : column)
        create_once(game(), menu_buttons[e.button].name, x + e.dx, y + e.dy, -9999);
}

void informacjamenu::follow() {
    const rt::Instance* menu = first_named(game(), "menuobj");
    // With no `menuobj` the panel keeps its last position.
    if (!menu) return;
    x = menu->x - 264;
    y = exists<optobj>() ? -500 : menu->y - 64;
}

void informacjamenu::step() { follow(); }

void informacjamenu::draw() {
    // Only the panel's own picture is left out; its buttons are separate instances and decide for
    // themselves whether to draw.
    if (game().room_name() != "glowny" && !exists<resetobj>()) draw_self();
}

void register_menu(rt::TypeRegistry& t) {
    t.add<informacjamenu>("informacjamenu");
    // Goes in ahead of the buttons, whose registrations name it as their parent.
    t.add_abstract<guzikmenu>("guzikmenu");
    add_buttons(t, std::make_integer_sequence<int, button_count>());
}

}  // namespace shambler
