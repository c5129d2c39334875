/*
 * Looks object types up by name at run time, so callers can name a type that the game may not
 * have.
 */
#include "core/object.h"

namespace shambler {

rt::Instance* first_named(rt::Game& game, std::string_view type) {
    const rt::TypeInfo* t = game.types().find(type);
    return t ? game.room().first(*t) : nullptr;
}

void create_once(rt::Game& game, std::string_view type, double x, double y, double depth) {
    const rt::TypeInfo* t = game.types().find(type);
    if (t && !game.room().first(*t)) game.room().create(*t, x, y, depth);
}

}  // namespace shambler
