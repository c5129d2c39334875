/*
 * Carries a level from room start to the tap that completes it. LevelController::create clears the
 * brains and derives stalawymogu from the room name; step then runs the Parts in the order the
 * world's ControllerTraits give. The goal Part compares goal_progress with the threshold, and
 * reaching it sets global.pause and spawns endlevel. That panel saves, stops the stop_list sounds
 * and waits for a release over itself before it flags the level and goes to "wybormisji". The goal
 * test and the HUD bar read the same product, so they move together.
 */
#include "core/level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/controls.h"
#include "core/depths.h"
#include "core/feedback.h"
#include "core/save_files.h"
#include "platform/ini_file.h"
#include "platform/storage.h"
#include "platform/whole.h"

namespace shambler {

namespace {
using Part = ControllerTraits::Part;

const ControllerTraits sewers{
    .depth = depths::controller, .threshold = 585,
    .sign = "infoobj1", .sign_x = 750, .sign_y = 150, .city_ambience = false,
    .order = {Part::menu_music, Part::gains, Part::ambience, Part::music, Part::goal}};
// With the goal first, the step that reaches it is already paused when ambience and music run, so
// neither starts a sound in that step.
const ControllerTraits laboratory{
    .depth = depths::controller, .threshold = 560,
    .sign = "infoobj2", .sign_x = 779, .sign_y = 128, .city_ambience = false,
    .order = {Part::goal, Part::menu_music, Part::gains, Part::ambience, Part::music}};
const ControllerTraits road{
    .depth = depths::top, .threshold = 560,
    .sign = "infoobj1", .sign_x = 750, .sign_y = 170, .city_ambience = false,
    .order = {Part::goal, Part::menu_music, Part::gains, Part::ambience, Part::music}};
const ControllerTraits city{
    .depth = depths::controller, .threshold = 560,
    .sign = "infoobj1", .sign_x = 750, .sign_y = 130, .city_ambience = true,
    .order = {Part::gains, Part::ambience, Part::menu_music, Part::music, Part::goal}};

// "music1snd" is not listed, so stopdzwieki leaves the level music playing.
const char* const stop_list[] = {"podziemiasnd", "step1snd",     "step2snd",       "wybuchso",
                                 "electricsnd",  "electricsnd2", "strzalysnd",     "schocksnd",
                                 "cityambsnd",   "enginesnd",    "shieldhitsnd",   "loadingshieldsnd",
                                 "motorsnd",     "tanksnd"};

// Whether the game has a sound yet (later worlds bring some of those the level names).
bool has(rt::Game& g, const char* sound) { return g.audio().has_sound(sound); }

// Production text: three decimals, padded on the left to six characters.
std::string production_text(double v) {
    char buf[64];
    // 1.5 gives " 1.500" and 12.5 gives "12.500", so the text keeps its length for values from 0
    // up to 100.
    std::snprintf(buf, sizeof buf, "%6.3f", v);
    return buf;
}

constexpr rt::Colour boost_tint = rt::make_colour(190, 0, 14);
constexpr rt::Colour plain_tint = rt::make_colour(253, 255, 122);
}  // namespace

std::string brains_text(double brains) { return "Brainzz " + short_text(brains); }

std::string production_counter_text(double production) {
    auto [value, suffix] = skrotliczby(production);
    return "Prod" + production_text(value) + suffix;
}

void stopdzwieki(rt::Game& game) {
    for (const char* s : stop_list)
        if (game.audio().has_sound(s)) game.audio().stop(s);
}

int level_of_room(const std::string& room) {
    if (room.rfind("poziom", 0) != 0 || room.size() == 6) return 0;
    int n = std::atoi(room.c_str() + 6);
    // Rebuilding the name from the number rejects what atoi lets through, such as "poziom07" or
    // "poziom7x"; "poziom25" fails the range.
    return n >= 1 && n <= 24 && room == "poziom" + std::to_string(n) ? n : 0;
}

// Six levels to a world: 1 to 6 give index 0, 7 to 12 index 1, and 24 gives index 3. The level
// must be 1 to 24, since 25 would index past the four names.
const char* controller_type(int level) {
    static const char* const names[] = {"sterownikz", "sterownikz3", "sterownikz1", "sterownikz2"};
    return names[(level - 1) / 6];
}

const ControllerTraits& sterownikz::traits() const { return sewers; }
const ControllerTraits& sterownikz3::traits() const { return laboratory; }
const ControllerTraits& sterownikz1::traits() const { return road; }
const ControllerTraits& sterownikz2::traits() const { return city; }

void LevelController::create() {
    const auto& t = traits();
    depth = t.depth;
    // While this is 0, draw computes a health width of 0 and leaves the health bar out.
    global.stalaz = 0;
    global.pieniadze = 0;
    global.pozycja = 1;
    global.przes1 = 10;
    global.przes2 = -50;
    global.przes3 = -20;
    global.przes4 = -20;
    // The threshold over the double nearest 10^(N+2), as the goal table defines it.
    int n = std::max(1, level_of_room(game().room_name()));
    // Level 1 in the Sewers gives 585 / 1000 = 0.585, so the goal lies at 1000 brains; each
    // further level needs ten times as many. A room that is not a level counts as level 1.
    stalawymogu = t.threshold / std::strtod(("1e" + std::to_string(n + 2)).c_str(), nullptr);
    if (const auto* sign = game().types().find(t.sign))
        if (!game().room().first(*sign)) game().room().create(*sign, t.sign_x, t.sign_y, depth);
    if (!exists<genyczerwobj>()) spawn<genyczerwobj>(x, y, depth);
    ambience_ = rt::Emitter(game().audio());
    musemit_ = rt::Emitter(game().audio());
}

void LevelController::step() {
    for (Part p : traits().order) run(p);
}

void LevelController::run(Part p) {
    auto& audio = game().audio();
    switch (p) {
    case Part::menu_music:
        // The menu-music emitter lives in global and outlasts its room, so the level has to stop
        // the sound itself.
        if (has(game(), "musicmenusnd") && audio.is_playing("musicmenusnd")) audio.stop("musicmenusnd");
        break;
    case Part::gains:
        // Set on every step, so a changed volume reaches sounds that are already playing.
        musemit_.set_gain(global.mus);
        ambience_.set_gain(global.sfx);
        break;
    case Part::ambience:
        if (traits().city_ambience) {
            if (has(game(), "cityambsnd") && !audio.is_playing("cityambsnd"))
                ambience_.play("cityambsnd", false, 1);
        } else if (has(game(), "podziemiasnd") && !audio.is_playing("podziemiasnd") && !paused()) {
            // The pause test keeps this sound off once endlevel has paused the game and stopped
            // it.
            ambience_.play("podziemiasnd", true, 0);
        }
        break;
    case Part::music:
        if (has(game(), "music1snd") && !audio.is_playing("music1snd") && !paused())
            musemit_.play("music1snd", true, 0);
        break;
    case Part::goal:
        if (goal_progress() >= traits().threshold) {
            global.pause = 1;
            // The progress stays at the goal while the panel is up, so this test passes again on
            // later steps; the exists check keeps it to one panel.
            if (!exists<endlevel>()) spawn<endlevel>(480, 270, depth);
        }
        break;
    }
}

void LevelController::draw() {
    // Replaces the depth from the traits, which put the HUD above the touch buttons (-10000) and
    // the level end panel (-9999); at -2000 it lies beneath both.
    depth = -2000;
    auto& c = canvas();
    const rt::Sprite& bar = spr("tlohp");
    rt::Colour tint = global.boost == 1 ? boost_tint : plain_tint;
    c.sprite_part(bar, 0, 0, 0, 590, 123, 75, -2, 1.4, 1, tint, 1);
    // A fill never wider than the bar, never negative (brains can be set below 0).
    int fill = std::clamp(rt::to_int(goal_progress()), 0, 590);
    // At the goal the fill is 560 or 585 pixels wide, by world, so the 590-pixel bar fills up only
    // past it.
    if (fill > 0) c.sprite_part(bar, 0, 0, 0, fill, 123, 75, -2, 1.4, 1, rt::c_lime, 1);
    c.sprite(spr("brainz"), 0, 60, 44);
    // The counters fade to black (brains, health) or navy (production) down each line.
    const rt::TextStyle counter{.font = global.fontalt1, .colour = rt::c_lime,
                                .gradient = rt::c_black, .xscale = 0.8, .yscale = 0.8,
                                .width = 600, .sep = 50};
    c.text(120, 32, brains_text(global.pieniadze), counter);
    rt::TextStyle production = counter;
    production.colour = rt::c_aqua;
    production.gradient = rt::c_navy;
    c.text(540, 32, production_counter_text(global.produkcja), production);
    c.sprite(bar, 0, 480, 510, 1, 1, 0, tint, 1);
    int health = std::max(0, rt::to_int(global.life * global.stalaz));
    if (health > 0) c.sprite_part(spr("zycie"), 0, 0, 0, health, 57, 250, 480);
    c.text(490, 470, number_text(global.life),
           {.font = global.fontalt1, .halign = rt::HAlign::centre, .colour = rt::c_red,
            .gradient = rt::c_black, .width = 100, .sep = 50});
}

// ---- the level end panel ----

void endlevel::create() {
    sprite_index = &spr("endlevelspr");
    depth = depths::panel;
    image_xscale = image_yscale = 0.5;
    global.pause = 1;
    rozm1 = 0.5;
    switch1 = 0;
    // The state is saved as soon as the panel appears, but the level's flag is written only on the
    // tap in step.
    pelnyzapis(game());
    stopdzwieki(game());
}

void endlevel::step() {
    // Holds the freeze for as long as the panel lives, even if something else clears the pause.
    if (global.pause == 0) global.pause = 1;
    bool done = false;
    for (int p = 0; p <= 3 && !done; ++p) {
        if (!pointer_released(p) || !over(p)) continue;
        // Several releases in one step complete the level once.
        done = true;
        // A room that is not a level gives 0 and is left without a flag. The flag goes both to uk,
        // for this run, and to "sav.ini", for later ones.
        if (int n = level_of_room(game().room_name())) {
            global.uk[std::size_t(n)] = 1;
            rt::IniFile(game().storage(), sav_ini)
                .write_real("poziom", "poziom" + std::to_string(n), 1);
        }
        game().room_goto("wybormisji");
    }
    // The scale swings between 0.5 and 0.55 in about 50 steps each way; switch1 is 0 while growing
    // and 1 while shrinking.
    if (switch1 == 0 && rozm1 < 0.55) rozm1 += 0.001;
    if (switch1 == 0 && rozm1 >= 0.55) switch1 = 1;
    if (switch1 == 1 && rozm1 > 0.5) rozm1 -= 0.001;
    if (switch1 == 1 && rozm1 <= 0.5) switch1 = 0;
    image_xscale = image_yscale = rozm1;
    image_alpha = 1;
}

void endlevel::draw() {
    draw_self();
    auto& c = canvas();
    // Twice the panel's scale, so the caption pulses with it from 1 to 1.1.
    c.text(x, y - 50, "Level Cleared",
           {.font = global.fontalt1,
            .halign = rt::HAlign::centre,
            .colour = rt::c_yellow,
            .gradient = rt::c_green,
            .xscale = 2 * rozm1,
            .yscale = 2 * rozm1,
            .width = 100,
            .sep = 50});
}

void endlevel::describe(rt::Fields& f) {
    f("rozm1", rozm1);
    f("switch1", switch1);
}

}  // namespace shambler
