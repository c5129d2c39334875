// Registers the game's object types and its 27 rooms with the runtime.
#include "game_types.h"

#include <string>

#include "core/controls.h"
#include "core/depths.h"
#include "core/feedback.h"
#include "core/global.h"
#include "core/level.h"
#include "core/pickups.h"
#include "core/save_files.h"
#include "core/umsterownik.h"
#include "core/zombie.h"
#include "upgrades/upgrades.h"
#include "frontend/menu_rooms.h"
#include "worlds/explosions.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

void register_types(rt::TypeRegistry& t) {
    // umsterownik's step runs first and releases the pause when no panel is open; the
    // panels that hold the pause (endlevel and the slide-out HUD buttons) run right after it, so that every other object sees the pause they set in the same step.
    t.add<umsterownik>("umsterownik", -2);
    t.add<zombieobj>("zombieobj");
    t.add<kolizjaobj>("kolizjaobj");
    t.add<partsysobj>("partsysobj");
    t.add<gora>("gora");
    t.add<dol, gora>("dol");
    t.add<ruch>("ruch");
    t.add<ugryobj>("ugryobj");
    t.add<spitobj>("spitobj");
    t.add<genyczerwobj>("genyczerwobj");
    t.add_abstract<Popup>("Popup");
    t.add<punktacja1, Popup>("punktacja1");
    t.add<punktacja2, punktacja1>("punktacja2");
    t.add<punktacja3, Popup>("punktacja3");
    t.add<punktacja4, Popup>("punktacja4");
    t.add<punktacja5, punktacja1>("punktacja5");
    t.add<punktacja6, punktacja4>("punktacja6");
    t.add<zaslonaobjw>("zaslonaobjw");
    t.add<zaslonaobjr>("zaslonaobjr");
    t.add<punktacjaster>("punktacjaster");
    t.add_abstract<LevelController>("LevelController");
    t.add<sterownikz, LevelController>("sterownikz");
    t.add<sterownikz3, LevelController>("sterownikz3");
    t.add<sterownikz1, LevelController>("sterownikz1");
    t.add<sterownikz2, LevelController>("sterownikz2");
    t.add<endlevel>("endlevel", -1);
    t.add<zapisstanu>("zapisstanu");
    t.add<saveobj>("saveobj");
    t.add<gen>("gen");
    register_explosions(t);
    register_signs(t);
    register_scenery_sewers_lab(t);
    register_scenery_road_city(t);
    register_spawners(t);
    register_runners(t);
    register_lane_projectiles(t);
    register_bosses(t);
    register_road_bosses(t);
    register_city_bosses(t);
    register_lab_bosses(t);
    register_bombs(t);
    register_shelling(t);
    register_upgrades(t);
    register_frontend(t);
    register_road_city_runners(t);
    register_throwers(t);
    register_turrets(t);
    register_bullets(t);
}

// What every level room places, in creation order: the zombie and the level controller
// before umsterownik, so that a restore reaches their momentum and brains.
rt::RoomDef level_room(int n) {
    rt::RoomDef r;
    r.name = "poziom" + std::to_string(n);
    r.placements = {
        {"zombieobj", 150, 290, -50},
        {controller_type(n), 0, 0, 0},
        {"umsterownik", 0, 0, depths::state},
        {"punktacjaster", 0, 0, 0},
        {"zapisstanu", 0, 0, depths::top},
        {"partsysobj", 0, 0, depths::top},
        {"gora", 65, 280, depths::controls},
        {"ruch", 880, 400, depths::controls},
        {"ugryobj", 900, 250, depths::controls},
        {"dol", 64, 413, depths::controls},
    };
    // The spawner comes after the level controller, which makes the level sign.
    if (const char* spawner = spawner_type(n)) r.placements.push_back({spawner, 0, 0, 0});
    rt::LayerDef back = back2_layer(n);
    if (!back.name.empty()) r.layers.push_back(back);
    return r;
}

void register_rooms(rt::Game& g) {
    for (int n = 1; n <= 24; ++n) g.add_room(level_room(n));
    g.add_room(glowny_room());
    g.add_room(wybormisji_room());
    g.add_room(tutorial_room());
}

}  // namespace

std::unique_ptr<rt::Game> make_game(rt::GameOptions options) {
    auto game = std::make_unique<rt::Game>(std::move(options));
    game->set_state(std::make_unique<Global>());
    register_types(game->types());
    register_rooms(*game);
    rt::Game* g = game.get();
    game->set_overlay([g](rt::Canvas& c) { draw_save_notices(*g, c); });
    return game;
}

}  // namespace shambler
