// What the upgrades give the game: the slide-out HUD buttons, the two skill trees with their
// nodes, and the abilities panel with its four abilities.
#pragma once
#include "platform/types.h"

namespace shambler {

/// Registers every object type of the upgrades.
void register_upgrades(rt::TypeRegistry& t);

}  // namespace shambler
