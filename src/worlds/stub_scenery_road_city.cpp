// Stand-in until the Road and City scenery lands.
#include "worlds/worlds.h"

namespace shambler {
void register_scenery_road_city(rt::TypeRegistry&) {}
}  // namespace shambler
