// The menu-room controller, the three front-end rooms and the front end's registration.
#include "frontend/menu_rooms.h"

#include <string>

#include "core/save_files.h"
#include "frontend/dialogs.h"
#include "frontend/level_buttons.h"
#include "frontend/menu.h"
#include "frontend/tutorial.h"
#include "platform/ini_file.h"
#include "platform/storage.h"

namespace shambler {

namespace {


// The level sounds a menu room silences, in order.
const char* const level_sounds[] = {"podziemiasnd", "cityambsnd", "music1snd"};

// Heading and credit lines, placed from the controller's position.
struct CreditLine {
    double dx, dy;
    const char* text;
};
// In `glowny` the controller stands at (880, 200), which puts these lines at x = 210 and y = 50,
// 80 and 110; in `wybormisji` it stands 30 higher, and so do they.
constexpr CreditLine credits[] = {
    {.dx = -670, .dy = -150, .text = "MUSIC:"},
    {.dx = -670, .dy = -120, .text = "\"Menu Loop\" - Shambler team"},
    {.dx = -670, .dy = -90, .text = "\"Level Loop\" - Shambler team"},
};

// The menu rooms' backdrop, behind everything.
rt::LayerDef menu_backdrop() { return {.name = "tlo", .sprite = "tlomenuspr"}; }

}  // namespace

void menuwyboruster::create() {
    // The global record outlives the room, so flags from an earlier visit are cleared first;
    // without a save file all 24 stay 0. Slot 0 is not used here, as levels count from 1.
    for (int n = 1; n <= 24; ++n) global.uk[std::size_t(n)] = 0;
    auto& st = game().storage();
    if (st.exists(sav_ini)) {
        rt::IniFile ini(st, sav_ini);
        // Level 3, for example, is key `poziom3` in section `poziom`; a missing key reads as 0.
        for (int n = 1; n <= 24; ++n)
            global.uk[std::size_t(n)] = ini.read_real("poziom", "poziom" + std::to_string(n), 0);
    }
    // Volumes go through the one reader that keeps them within 0..1.
    wczytajglosnosc(game());
    // Made on the first visit only. The emitter lives in the global record, so coming back to a
    // menu room reuses it.
    if (!global.menu_music) global.menu_music = rt::Emitter(game().audio());
    wysw = 1;
    depth = -10000000;
}

void menuwyboruster::begin_step() {
    auto& audio = game().audio();
    // Done at every step rather than once in create, so a level sound that starts after the room
    // was entered is silenced too.
    for (const char* s : level_sounds)
        if (audio.has_sound(s) && audio.is_playing(s)) audio.stop(s);
    create_once(game(), "menuobj", 850, 140, depth);
    // Set at every step, so a change of `global.mus` is heard while the options are still open,
    // before confirm writes it to the file.
    global.menu_music.set_gain(global.mus);
    // Without the is_playing test the track would be started afresh at every step.
    if (audio.has_sound("musicmenusnd") && !audio.is_playing("musicmenusnd"))
        global.menu_music.play("musicmenusnd", true, 0);
    // The OK button is looked for as well as the options, so the logo and credits also give way to
    // a dialog that shows one.
    wysw = exists<optobj>() || first_named(game(), "okobj") ? 0 : 1;
}

void menuwyboruster::draw() {
    if (wysw == 0) return;
    auto& c = canvas();
    c.sprite(spr("logospr"), 0, x, y, 0.25, 0.25);
    // The credits name their own text settings rather than borrow the last button's.
    const rt::TextStyle st{.font = global.fontalt1, .halign = rt::HAlign::centre,
                           .colour = rt::c_yellow, .gradient = rt::c_lime, .xscale = 0.45,
                           .yscale = 0.45};
    for (const CreditLine& l : credits) c.text(x + l.dx, y + l.dy, l.text, st);
}

rt::RoomDef glowny_room() {
    return {.name = "glowny",
            .placements = {{"umsterownik", 0, 0, -9997},
                           {"punktacjaster", 0, 0, 0},
                           {"menuwyboruster", 880, 200, -10000000}},
            .layers = {menu_backdrop()}};
}

rt::RoomDef wybormisji_room() {
    rt::RoomDef r{.name = "wybormisji",
                  .placements = {{"umsterownik", 0, 0, -9997},
                                 {"menuwyboruster", 880, 170, -10000000}},
                  .layers = {menu_backdrop()}};
    // The names built here must be those register_level_buttons registers, `lvl1` to `lvl24`.
    for (int n = 1; n <= 24; ++n) {
        auto [bx, by] = level_button_place(n);
        r.placements.push_back({"lvl" + std::to_string(n), bx, by, 0});
    }
    return r;
}

rt::RoomDef tutorial_room() {
    // One placement is enough, because `tutorialster` creates the room's three buttons itself.
    return {.name = "tutorialroom", .placements = {{"tutorialster", 0, 0, 0}}, .layers = {}};
}

void register_frontend(rt::TypeRegistry& t) {
    t.add<menuwyboruster>("menuwyboruster");
    register_menu(t);
    register_dialogs(t);
    register_level_buttons(t);
    register_tutorial(t);
}

}  // namespace shambler
