// A bare game for runtime tests: a fresh save folder, no assets, silent audio.
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/game.h"

namespace testing_support {

/// A folder under the system's temp folder, removed when the value goes.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("shambler-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A game that draws nowhere, with a fixed seed, saving into its own temp folder.
struct TestGame {
    TempDir dir;
    std::unique_ptr<rt::Game> game;
    explicit TestGame(bool offscreen = false) {
        rt::GameOptions o;
        o.save_dir = dir.path();
        o.seed = 7;
        o.offscreen = offscreen;
        game = std::make_unique<rt::Game>(o);
    }
    rt::Game& operator*() { return *game; }
    rt::Game* operator->() { return game.get(); }
};

}  // namespace testing_support
