// The scenario runner: drives a headless game from a script of commands (rooms, steps,
// touches, field reads and writes, expectations, screenshots) and reports every failed
// expectation with its file and line.
#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/game.h"

namespace scenario {

struct Result {
    int passed = 0;
    int failed = 0;
};

/// Makes the game a scenario drives, with the options the runner chose.
using GameFactory = std::function<std::unique_ptr<rt::Game>(rt::GameOptions)>;

/// Runs scenario scripts against games made by the factory.
class Runner {
public:
    Runner(GameFactory factory, std::ostream& out);

    /// Runs a script file; the save folder is fresh unless save_dir is given.
    Result run_file(const std::filesystem::path& file,
                    const std::filesystem::path& save_dir = {});
    /// Runs a script given as text; `name` stands for the file in messages.
    Result run_text(const std::string& text, const std::string& name,
                    const std::filesystem::path& save_dir = {});

    /// The game of the last run (for tests that look further).
    rt::Game* game() { return game_.get(); }

private:
    GameFactory factory_;
    std::ostream& out_;
    std::unique_ptr<rt::Game> game_;
};

}  // namespace scenario
