// shambler-scenario FILE.scn [--save-dir DIR]: runs a scenario against the headless game.
#include <cstring>
#include <iostream>

#include "game_types.h"
#include "scenario/runner.h"
#include "scene/test_scene.h"

// Exits with 0 when nothing failed, 1 when an expectation or the script failed, and 2 for a bad
// command line.
int main(int argc, char** argv) {
    const char* file = nullptr;
    const char* save_dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        // A trailing --save-dir with no folder after it fails this test and, starting with a dash,
        // ends at the usage text.
        if (std::strcmp(argv[i], "--save-dir") == 0 && i + 1 < argc) save_dir = argv[++i];
        else if (!file && argv[i][0] != '-') file = argv[i];
        else {
            std::cerr << "usage: shambler-scenario FILE.scn [--save-dir DIR]\n";
            return 2;
        }
    }
    if (!file) {
        std::cerr << "usage: shambler-scenario FILE.scn [--save-dir DIR]\n";
        return 2;
    }
    scenario::Runner runner(
        [](rt::GameOptions o) {
            o.asset_dir = SHAMBLER_ASSET_DIR;
            auto game = shambler::make_game(std::move(o));
            testscene::add_test_scene(*game);
            return game;
        },
        std::cout);
    // An empty path makes the runner use a temporary folder.
    auto r = runner.run_file(file, save_dir ? save_dir : "");
    return r.failed == 0 ? 0 : 1;
}
