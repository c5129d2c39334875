/*
 * Hands the same registry to the HUD button, skill tree and ability registrations in turn.
 */
#include "upgrades/upgrades.h"

#include "upgrades/abilities.h"
#include "upgrades/hud_buttons.h"
#include "upgrades/skill_trees.h"

namespace shambler {

void register_upgrades(rt::TypeRegistry& t) {
    register_hud_buttons(t);
    register_skill_trees(t);
    register_abilities(t);
}

}  // namespace shambler
