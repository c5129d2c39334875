#include "worlds/projectiles/shelling.h"

#include <algorithm>

#include "worlds/bosses/boss_looks.h"
#include "worlds/bosses/city.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr double rocket_top_speed = 10;
constexpr double below_view = 640;  // a falling rocket with no marker is gone past this y

// The explosion of a marker on the zombie's lane: 90 − 0.9 × Harder Skin, a tenth of the
// brains, 2 momentum and a fire explosion, unless a red flash lives.
constexpr ContactRow marker_contact{.B = 90, .k = 0.9, .cut1 = 10,
                                    .brains_popup = BrainsPopup::before,
                                    .damage_popup = DamagePopup::hud, .momentum = 2,
                                    .grace = Grace::a, .effects = {"wybuch1obj"}};

// The rise or fall of a step: doubling from 0.002 up to 10 px.
double speed_up(double& ksp) {
    ksp = std::min(ksp + ksp, rocket_top_speed);
    return ksp;
}

void smoke_puff(Obj& o, rt::ParticleSystem& trail, double& los1) {
    los1 = o.irandom(4);
    if (los1 == 4) trail.burst(rocket_smoke(o.game().assets()), o.x, o.y, 1);
}

}  // namespace

// ---- the rising rocket ----

void rakietaobj::create() {
    sprite_index = &spr("rakietaspr");
    image_speed = 0;
    image_xscale = image_yscale = 1.5;
    depth = -1000;
    trail_ = &owned.system(*this, -1900);
}

void rakietaobj::step() {
    if (paused()) return;
    auto& e = owned.emitter(*this);
    e.set_gain(global.sfx);
    auto& audio = game().audio();
    if (audio.has_sound("rakietasnd") && !audio.is_playing("rakietasnd"))
        e.play("rakietasnd", false, 1);
    smoke_puff(*this, *trail_, los1);
    y -= speed_up(ksp);
    if (y < -100) {
        if (auto* tank = find<czolgobj>()) tank->liczo = 0;
        if (!exists<ostrzalobj1>()) spawn<ostrzalobj1>(0, 0, depth);
        if (!exists<ostrzalobj2>()) spawn<ostrzalobj2>(0, 0, depth);
        destroy();  // its smoke goes with it
    }
}

void rakietaobj::describe(rt::Fields& f) {
    f("ksp", ksp);
    f("los1", los1);
}

// ---- the markers ----

void Marker::create() {
    x = 220;
    y = choose(300, 370, 440);
    timer1 = choose(40, 60, 100);
    ostrzelany = 0;
    sprite_index = &spr("ostrzalspr");
    image_index = 1;
    image_speed = 0;
    image_xscale = image_yscale = 0.5;
}

void Marker::step() {
    if (paused() && !runs_while_paused()) return;
    depth = -y;
    image_angle += 0.5;
    timer1 -= 1;
    if (timer1 <= 0 && !rocket_falling() && ostrzelany == 0) call_rocket();
    if (ostrzelany == 1 && meets_feet(*this)) {
        if (global.tarczaum == 0) obrazenia(*this, marker_contact, 0);
        else create_named(*this, "wybuchtarczobj", x, y);
    }
    // A marker whose rocket has come always explodes, on the zombie's lane or not.
    if (ostrzelany == 1 && live()) {
        create_named(*this, "wybuch1obj", x, y);
        destroy();
    }
    if (pulse_removes() && live() && explosion_pulse(*this)) {
        create_named(*this, "wybuch1obj", x, y);
        destroy();
    }
}

// The markers set the drawing colour to red and leave it so.
void Marker::draw() {
    canvas().set_colour(255);
    draw_self();
}

void Marker::describe(rt::Fields& f) {
    f("timer1", timer1);
    f("ostrzelany", ostrzelany);
}

bool ostrzalobj1::rocket_falling() const { return exists<rakietaud1>(); }
void ostrzalobj1::call_rocket() { spawn<rakietaud1>(x, y - 600, depth); }
bool ostrzalobj2::rocket_falling() const { return exists<rakietaud2>(); }
void ostrzalobj2::call_rocket() { spawn<rakietaud2>(x, y - 600, depth); }

// ---- the falling rockets ----

void FallingRocket::create() {
    sprite_index = &spr("rakietaspr");
    image_speed = 0;
    image_xscale = 1.5;
    image_yscale = -1.5;
    trail_ = &owned.system(*this, depth);
}

void FallingRocket::step() {
    if (paused()) return;
    smoke_puff(*this, *trail_, los1);
    y += speed_up(ksp);
    Marker* m = marker();
    if (m && bbox().overlaps(m->bbox())) {
        m->ostrzelany = 1;
        destroy();
    } else if (!m && y > below_view) {
        destroy();
    }
}

void FallingRocket::describe(rt::Fields& f) {
    f("ksp", ksp);
    f("los1", los1);
}

void register_shelling(rt::TypeRegistry& t) {
    t.add<rakietaobj>("rakietaobj");
    t.add_abstract<Marker>("Marker");
    t.add<ostrzalobj1, Marker>("ostrzalobj1");
    t.add<ostrzalobj2, Marker>("ostrzalobj2");
    t.add_abstract<FallingRocket>("FallingRocket");
    t.add<rakietaud1, FallingRocket>("rakietaud1");
    t.add<rakietaud2, FallingRocket>("rakietaud2");
}

}  // namespace shambler
