// The reset dialog, the options dialog and the volume knobs.
#include "frontend/dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/save_files.h"
#include "frontend/menu.h"
#include "platform/ini_file.h"

namespace shambler {

namespace {

// The knobs' travel: from this far right of the dialog's x, this long.
constexpr double travel_from = 96, travel = 400;

}  // namespace

// ---- the reset dialog ----

void resetobj::create() {
    sprite_index = &spr("resetspr");
    image_speed = 0;
    image_xscale = image_yscale = 0.7;
    depth = -9999;
    okdel = 0;
    // The volumes as they stand when the dialog opens; step hands these two copies to zapisresetu,
    // so they outlive the wipe.
    mussav = global.mus;
    sfxsav = global.sfx;
    create_once(game(), "okobj", x + 150, y + 350, -10001);
    create_once(game(), "noobj", x + 530, y + 350, -10001);
}

void resetobj::step() {
    // The dialog lasts only as long as an informacjamenu does. The return matters: an okdel set in
    // the same step then wipes nothing.
    if (!exists<informacjamenu>()) {
        destroy();
        return;
    }
    if (okdel == 1) {
        zapisresetu(game(), mussav, sfxsav);
        game().room_restart();
    }
}

void resetobj::draw() {
    draw_self();
    const rt::TextStyle st{.font = global.fontalt1, .halign = rt::HAlign::centre,
                           .colour = rt::c_red, .gradient = rt::c_black, .width = 500, .sep = 75};
    canvas().text(x + 310, y + 15, "WARNING!", st);
    canvas().text(x + 310, y + 85, "ALL your progress will be wiped out! Proceed?", st);
}

void resetobj::describe(rt::Fields& f) {
    f("okdel", okdel);
    f("mussav", mussav);
    f("sfxsav", sfxsav);
}

// ---- the options dialog ----

void optobj::create() {
    sprite_index = &spr("optspr");
    image_speed = 0;
    depth = -9999;
    // The x given here is only a starting value, since the knob's create moves it to match its
    // volume. The y offsets 100 and 250 are 150 apart, like the two tracks in draw.
    if (!exists<suwsfxobj>()) spawn<suwsfxobj>(x, y + 100, -10000);
    if (!exists<suwmusobj>()) spawn<suwmusobj>(x, y + 250, -10000);
    create_once(game(), "okobj", x + 270, y + 350, -10001);
    gt1 = 0;
    col1 = rt::make_colour(10, 230, 250);
    image_xscale = 0.6;
    image_yscale = 0.7;
}

void optobj::step() {
    gt1 += 0.4;
    // gt1 is the guitars' frame; at 0.4 a step it reaches 12.8, then wraps to 0 on the 33rd step.
    if (gt1 >= 13) gt1 = 0;
}

void optobj::draw() {
    draw_self();
    auto& c = canvas();
    for (double dy : {0.0, 150.0}) {
        c.set_colour(rt::Colour(col1));
        c.rect(x + 75, y + 75 + dy, x + 515, y + 135 + dy);
        c.rect_colour(x + 80, y + 80 + dy, x + 510, y + 130 + dy, rt::c_navy, rt::c_lime,
                      rt::c_lime, rt::c_navy);
    }
    const rt::TextStyle st{.font = global.fontalt1, .halign = rt::HAlign::centre,
                           .colour = rt::c_yellow, .gradient = rt::c_navy, .xscale = 0.7,
                           .yscale = 0.7};
    c.text(x + 295, y + 80, "-EFFECTS-", st);
    c.text(x + 295, y + 230, "-MUSIC-", st);
    const rt::Sprite& guitar = spr("gitaragra");
    c.sprite(guitar, gt1, x + 80, y + 50, -0.8, 0.8, 20);
    // Angle 340 is 20 turned the other way, so with the opposite xscale this guitar mirrors the
    // left one.
    c.sprite(guitar, gt1, x + 500, y + 50, 0.8, 0.8, 340);
}

void optobj::describe(rt::Fields& f) {
    f("gt1", gt1);
    f("col1", col1);
}

// ---- the volume knobs ----

double suwakglosnosci::knob_x(double ox, double v) {
    // With the dialog at 100, volume 0.25 gives 100 + 96 + 100 = 296, and knob_volume turns 296
    // back into 0.25.
    return ox + travel_from + std::clamp(v, 0.0, 1.0) * travel;
}

double suwakglosnosci::knob_volume(double ox, double kx) {
    return std::clamp((kx - ox - travel_from) / travel, 0.0, 1.0);
}

void suwakglosnosci::create() {
    sprite_index = &spr("suwakmenuspr");
    image_speed = 0;
    // Without a dialog the knob's own x stands in, which optobj::create set to the dialog's x.
    const auto* dialog = find<optobj>();
    // One mapping both ways: the knob opens where its volume is and gives that volume back.
    x = knob_x(dialog ? dialog->x : x, volume());
    przes = 0;
    holder = -1;
    image_xscale = image_yscale = 1;
    depth = -10000;
}

void suwakglosnosci::end_step() {
    // Pointers are handled before the dialog check, so a release in the step the dialog vanishes
    // is still stored. If a second pointer presses the knob, it takes over the drag.
    for (int p = 0; p <= 4; ++p) {
        if (pointer_pressed(p) && over(p)) {
            przes = 1;
            holder = p;
            // Pressed 8 to the right of x, grab is 8 and the drag below puts the knob back at the
            // same x.
            grab = pointer_x(p) - x;
        }
        // Any release ends a drag; one over the knob stores its volume at once.
        if (pointer_released(p)) {
            przes = 0;
            if (over(p))
                rt::IniFile(game().storage(), sav_ini).write_real(section(), key(), volume());
        }
    }
    const auto* dialog = find<optobj>();
    if (!dialog) {
        destroy();
        return;
    }
    double left = dialog->x + travel_from, right = left + travel;
    if (przes == 1 && holder >= 0) {
        x = std::clamp(pointer_x(holder) - grab, left, right);
        // volume() returns a reference, so the global volume follows the drag at once, while the
        // file waits for a release over the knob.
        volume() = knob_volume(dialog->x, x);
    }
    x = std::clamp(x, left, right);
}

void suwakglosnosci::draw() {
    auto& c = canvas();
    c.sprite(spr("suwakmenuspr"), 0, x, y, 1, 1, 0, rt::make_colour(10, 180, 250), 1);
    // The loudness icon's six frames, from muted to full.
    double frame = std::floor(std::round((volume() + 0.07) * 10) / 2);
    // Volume 0 gives 0.7, rounded to 1, halved and floored to frame 0; 0.5 gives frame 3 and 1
    // gives frame 5.
    c.sprite(spr("soundoptspr"), frame, x, y, 0.8, 0.8);
}

void suwakglosnosci::describe(rt::Fields& f) {
    f("przes", przes);
}

void register_dialogs(rt::TypeRegistry& t) {
    t.add<resetobj>("resetobj");
    t.add<optobj>("optobj");
    // The pattern has pure virtual members and cannot be created itself; both knobs name it as
    // their parent.
    t.add_abstract<suwakglosnosci>("suwakglosnosci");
    t.add<suwsfxobj, suwakglosnosci>("suwsfxobj");
    t.add<suwmusobj, suwakglosnosci>("suwmusobj");
}

}  // namespace shambler
