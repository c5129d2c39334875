// Registers the game's object types and rooms with the runtime.
#include "game_types.h"

namespace shambler {

std::unique_ptr<rt::Game> make_game(rt::GameOptions options) {
    auto game = std::make_unique<rt::Game>(std::move(options));
    game->add_room({launch_room, {}, {}});
    return game;
}

}  // namespace shambler
