// One whole step of the busiest level of each world, logic and an offscreen software frame,
// with the zombie walking at momentum 13: the far layer, the scenery strips and whatever the
// spawner brings. Counters: ms_per_frame, and overdraw, the pixels written per frame over
// the view's pixels (1 would be every pixel painted once). The same step of the last City
// level after the abilities panel was opened and closed many times, each closed panel
// switched off until the room ends.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

#include "core/zombie.h"
#include "game_types.h"
#include "platform/canvas.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

// Keeps the zombie walking at momentum 13 (whatever taps would have given it).
void walk(rt::Game& game, const rt::TypeInfo& zombie_type) {
    if (auto* z = static_cast<shambler::zombieobj*>(game.room().first(zombie_type))) z->sumaklik = 13;
}

// Taps the button `aktywum` of the abilities panel twice a cycle, the zombie standing: the
// first tap opens the panel, making a new one, the second closes it, switching it off until
// the room ends. With on_button false the taps land beside it on nothing, so that a run
// without openings plays the same steps. False when a tap on the button did not open it.
bool tap_abilities_button(rt::Game& game, int cycles, bool on_button) {
    const auto& button = game.types().get("aktywum");
    const auto& panel = game.types().get("informacjaum");
    // A quick tap, then the eight steps of the button's slide and one more.
    auto tap = [&] {
        const rt::Instance* b = game.room().first(button);
        if (!b) return;
        if (on_button) game.input().press(0, b->x, b->y);
        else game.input().press(0, 480, 20);
        game.input().release(0);
        for (int i = 0; i < 9; ++i) game.step();
    };
    for (int i = 0; i < 2; ++i) game.step();  // the spawner makes the HUD buttons
    for (int n = 0; n < cycles; ++n) {
        tap();
        if (on_button && !game.room().first(panel)) return false;
        tap();
    }
    return true;
}

// pixels: whether the offscreen frame is drawn (false: the draw handlers run, no pixels);
// tap_cycles, on_button: before the walk, that many cycles of two taps, on the button of
// the abilities panel or beside it.
void walk_level(benchmark::State& state, const char* room, bool pixels, int tap_cycles = 0,
                bool on_button = false) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path(), pixels);
    game->start_room(room);
    if (tap_cycles > 0 && !tap_abilities_button(*game, tap_cycles, on_button)) {
        state.SkipWithError("a tap on aktywum did not open the abilities panel");
        return;
    }
    const auto& zombie_type = game->types().get("zombieobj");
    // Settle first: every strip kind has laid its successor, the sign has gone and the
    // software renderer has prepared what it draws again and again (five seconds of play).
    for (int i = 0; i < 300; ++i) {
        walk(*game, zombie_type);
        game->step();
    }
    rt::Canvas& canvas = *game->canvas();
    canvas.reset_pixels_written();
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        walk(*game, zombie_type);
        game->step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double n = double(state.iterations());
    state.counters["ms_per_frame"] = seconds / n * 1e3;
    if (pixels)
        state.counters["overdraw"] =
            canvas.pixels_written() / n / double(rt::view_width * rt::view_height);
    state.counters["instances"] = double(game->room().live().size());
    state.counters["walked"] = double(game->room().walked());
}

// The last level of each world, where the spawner brings the most.
void BM_SewersLevelStepWalking(benchmark::State& s) { walk_level(s, "poziom6", true); }
void BM_LabLevelStepWalking(benchmark::State& s) { walk_level(s, "poziom12", true); }
void BM_RoadLevelStepWalking(benchmark::State& s) { walk_level(s, "poziom18", true); }
void BM_CityLevelStepWalking(benchmark::State& s) { walk_level(s, "poziom24", true); }
void BM_CityLevelStepWalkingNoPixels(benchmark::State& s) { walk_level(s, "poziom24", false); }
BENCHMARK(BM_SewersLevelStepWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabLevelStepWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadLevelStepWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityLevelStepWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityLevelStepWalkingNoPixels)->Unit(benchmark::kMicrosecond);

// The last City level without pixels after 0 and after 4,000 openings of the abilities
// panel: 4,000 cycles of two taps, beside its button or on it. The two should step alike.
void BM_CityLevelStepAfterPanelOpenings(benchmark::State& s) {
    walk_level(s, "poziom24", false, 4000, s.range(0) > 0);
}
BENCHMARK(BM_CityLevelStepAfterPanelOpenings)
    ->Arg(0)
    ->Arg(4000)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// The processor time of this thread in milliseconds: on a busy machine a step's own cost.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Taps the walk button twelve times a second as a player would: half a minute to gain
// momentum, then 1,800 steps timed one by one, each a step and its offscreen software
// frame with whatever the taps bring (the tap bursts, the spawner's explosions). Counters:
// the median, 99th percentile and longest step in milliseconds, the 99th percentile and
// longest in processor time, and the overdraw.
void tap_level(benchmark::State& state, const char* room) {
    constexpr int settle = 30 * 60, timed = 1800;
    for (auto _ : state) {
        testing_support::TempDir dir;
        auto game = testing_support::make_shambler(dir.path(), true);
        game->start_room(room);
        rt::Canvas& canvas = *game->canvas();
        std::vector<double> ms, cpu_ms;
        ms.reserve(timed);
        cpu_ms.reserve(timed);
        for (int i = 0; i < settle + timed; ++i) {
            // The button stands at (880, 400); a tap is held for two steps of every five.
            if (i % 5 == 0) game->input().press(0, 880, 400);
            if (i % 5 == 2) game->input().release(0);
            if (i == settle) canvas.reset_pixels_written();
            auto t0 = std::chrono::steady_clock::now();
            double c0 = thread_ms();
            game->step();
            if (i < settle) continue;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            cpu_ms.push_back(thread_ms() - c0);
        }
        for (auto* v : {&ms, &cpu_ms}) std::sort(v->begin(), v->end());
        auto at = [](const std::vector<double>& v, double q) {
            return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
        };
        state.counters["p50_ms"] = at(ms, 0.5);
        state.counters["p99_ms"] = at(ms, 0.99);
        state.counters["max_ms"] = ms.back();
        state.counters["cpu_p99_ms"] = at(cpu_ms, 0.99);
        state.counters["cpu_max_ms"] = cpu_ms.back();
        state.counters["overdraw"] = canvas.pixels_written() / timed / double(rt::view_width * rt::view_height);
    }
}

void BM_SewersLevelTapping(benchmark::State& s) { tap_level(s, "poziom6"); }
void BM_LabLevelTapping(benchmark::State& s) { tap_level(s, "poziom12"); }
void BM_RoadLevelTapping(benchmark::State& s) { tap_level(s, "poziom18"); }
void BM_CityLevelTapping(benchmark::State& s) { tap_level(s, "poziom24"); }
BENCHMARK(BM_SewersLevelTapping)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LabLevelTapping)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RoadLevelTapping)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CityLevelTapping)->Unit(benchmark::kSecond)->Iterations(1);

double resident_mb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A minute and a half of the last City level with its pixels, walking at momentum 13: the
// resident memory's rise and its swing (highest less lowest) over the last minute.
void BM_CityResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        testing_support::TempDir dir;
        auto game = testing_support::make_shambler(dir.path(), true);
        game->start_room("poziom24");
        const auto& zombie_type = game->types().get("zombieobj");
        double first = 0, low = 1e9, high = 0, last = 0;
        for (int i = 1; i <= 90 * 60; ++i) {
            walk(*game, zombie_type);
            game->step();
            if (i >= 30 * 60 && i % 60 == 0) {
                last = resident_mb();
                if (i == 30 * 60) first = last;
                low = std::min(low, last), high = std::max(high, last);
            }
        }
        state.counters["rise_mb"] = last - first;
        state.counters["swing_mb"] = high - low;
        state.counters["resident_mb"] = last;
    }
}
BENCHMARK(BM_CityResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
