#include "core/object.h"

namespace shambler {

rt::Instance* first_named(rt::Game& game, std::string_view type) {
    const rt::TypeInfo* t = game.types().find(type);
    return t ? game.room().first(*t) : nullptr;
}

}  // namespace shambler
