// shambler-startup: how long the game takes from being started to showing its first frame.
// It starts the game beside it (or the one named) several times with SHAMBLER_FIRST_FRAME
// set, which makes the game say "first frame" once that frame is shown and quit, and prints
// the time of each start and their median. The first start only warms the caches.
//
//   shambler-startup [RUNS] [GAME]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One start: milliseconds until the game said "first frame", or a negative number if it
// ended without saying so.
double start_once(const std::string& game) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(game.c_str()), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        std::fprintf(stderr, "shambler-startup: cannot start %s: %s\n", game.c_str(), std::strerror(rc));
        return -1;
    }
    std::string said;
    double ms = -1;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        said.append(buf, std::size_t(n));
        if (said.find("first frame") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 1;
    std::string game = argc > 2 ? argv[2]
                                : (std::filesystem::path(argv[0]).parent_path() / "shambler").string();
    setenv("SHAMBLER_FIRST_FRAME", "1", 1);
    if (start_once(game) < 0) {
        std::fprintf(stderr, "shambler-startup: %s showed no first frame\n", game.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double ms = start_once(game);
        if (ms < 0) {
            std::fprintf(stderr, "shambler-startup: start %d showed no first frame\n", i + 1);
            return 1;
        }
        times.push_back(ms);
        std::printf("start %d: %.0f ms to the first frame\n", i + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.0f ms (fastest %.0f, slowest %.0f) over %d warm starts\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
