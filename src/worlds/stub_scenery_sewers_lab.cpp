// Stand-in until the Sewers and Laboratory scenery lands.
#include "worlds/worlds.h"

namespace shambler {
void register_scenery_sewers_lab(rt::TypeRegistry&) {}
}  // namespace shambler
