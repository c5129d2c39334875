// What the four worlds give the game: their object types, the spawner and the far background
// layer of each level room.
#pragma once
#include "platform/room.h"
#include "platform/types.h"

namespace shambler {

/// The world of level n (1 to 24): 0 Sewers, 1 Laboratory, 2 Road, 3 City.
inline int world_of_level(int n) { return (n - 1) / 6; }

/// Registers the spawners of the four worlds.
void register_spawners(rt::TypeRegistry& t);
/// Registers the level signs.
void register_signs(rt::TypeRegistry& t);
/// Registers the scenery of the Sewers and the Laboratory.
void register_scenery_sewers_lab(rt::TypeRegistry& t);
/// Registers the scenery of the Road and the City.
void register_scenery_road_city(rt::TypeRegistry& t);
/// Registers the runners, the lane projectiles and the bosses.
void register_runners(rt::TypeRegistry& t);
void register_lane_projectiles(rt::TypeRegistry& t);
void register_bosses(rt::TypeRegistry& t);
/// Registers the runners of the Road and the City, the throwers, the turrets and obstacles.
void register_road_city_runners(rt::TypeRegistry& t);
void register_throwers(rt::TypeRegistry& t);
void register_turrets(rt::TypeRegistry& t);
/// Registers the bullets and the lasers.
void register_bullets(rt::TypeRegistry& t);
/// Registers the bosses of the Road, the City and the Laboratory.
void register_road_bosses(rt::TypeRegistry& t);
void register_city_bosses(rt::TypeRegistry& t);
void register_lab_bosses(rt::TypeRegistry& t);
/// Registers the thrown bombs, the ground hazards and the tank's shelling chain.
void register_bombs(rt::TypeRegistry& t);
void register_shelling(rt::TypeRegistry& t);

/// The spawner type placed in level room n.
const char* spawner_type(int level);
/// The far background layer "back2" of level room n.
rt::LayerDef back2_layer(int level);

}  // namespace shambler
