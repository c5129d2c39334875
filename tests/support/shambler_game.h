// The whole game, headless, for tests and benchmarks: the baked assets, recorded audio, a
// fixed seed and a save folder of its own.
#pragma once
#include <filesystem>
#include <memory>

#include "game_types.h"

namespace testing_support {

/// The game with every type and room, saving into save_dir; offscreen draws real pixels.
inline std::unique_ptr<rt::Game> make_shambler(const std::filesystem::path& save_dir,
                                               bool offscreen = false) {
    rt::GameOptions o;
    o.save_dir = save_dir;
    o.asset_dir = SHAMBLER_ASSET_DIR;
    o.audio = rt::AudioMode::recording;
    o.offscreen = offscreen;
    o.seed = 1;
    return shambler::make_game(o);
}

}  // namespace testing_support
