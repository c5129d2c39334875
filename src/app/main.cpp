// Shambler: opens the window and the audio device and runs the game at 60 steps a second.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "game_types.h"
#include "platform/window.h"

namespace {

// The per-user save folder; the working folder when the platform has none.
std::filesystem::path save_folder() {
    if (char* p = SDL_GetPrefPath("Shambler", "Shambler")) {
        std::filesystem::path dir(p);
        SDL_free(p);
        return dir;
    }
    std::fprintf(stderr, "shambler: no per-user folder; saving in the working folder\n");
    return std::filesystem::current_path();
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the renderer's and the loader's threads would each keep an
    // arena of their own, with memory freed in them held back from the system. Pictures
    // and prepared copies (a quarter of a megabyte and more) take pages of their own, which
    // go back to the system as soon as they are let go, rather than holes in the heap.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
    try {
        rt::Window window("Shambler");
        rt::GameOptions options;
        options.save_dir = save_folder();
        options.asset_dir = SHAMBLER_ASSET_DIR;
        options.canvas = &window.canvas();
        options.audio = rt::AudioMode::device;
        auto game = shambler::make_game(options);
        // For measuring: SHAMBLER_ROOM starts in another room, SHAMBLER_FIRST_FRAME says
        // "first frame" on stdout once the first frame is shown and quits (tools/startup).
        const char* room = std::getenv("SHAMBLER_ROOM");
        game->start_room(room && *room ? room : shambler::launch_room);
        const bool first_frame_only = std::getenv("SHAMBLER_FIRST_FRAME") != nullptr;
        window.run(
            game->input(),
            [&](bool pixels) {
                window.canvas().set_enabled(pixels);
                game->step();
            },
            [&] {
                if (!first_frame_only) return true;
                std::printf("first frame\n");
                std::fflush(stdout);
                return false;
            });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "shambler: %s\n", e.what());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Shambler", e.what(), nullptr);
        return 1;
    }
    return 0;
}
