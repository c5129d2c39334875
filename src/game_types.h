// The game's entry point for the runtime: builds a game with every object type and room.
#pragma once
#include <memory>

#include "platform/game.h"

namespace shambler {

/// The first room of the game.
inline constexpr const char* launch_room = "glowny";

/// A game with the state record, every object type and every room registered.
std::unique_ptr<rt::Game> make_game(rt::GameOptions options);

}  // namespace shambler
