// Stand-in until the spawners land: no spawner, no back layer.
#include "worlds/worlds.h"

namespace shambler {
void register_spawners(rt::TypeRegistry&) {}
void register_signs(rt::TypeRegistry&) {}
const char* spawner_type(int) { return nullptr; }
rt::LayerDef back2_layer(int) { return {}; }
}  // namespace shambler
