// One whole step of a City level, logic and an offscreen frame, with the zombie walking at
// momentum 13: the far layer, the sign, the scenery strips and whatever the spawner brings.
#include <benchmark/benchmark.h>

#include "core/zombie.h"
#include "game_types.h"
#include "platform/canvas.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

// pixels: whether the offscreen frame is drawn (false: the draw handlers run, no pixels).
void city_walk(benchmark::State& state, bool pixels) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path(), pixels);
    game->start_room("poziom19");
    const auto& zombie_type = game->types().get("zombieobj");
    auto walk = [&] {
        if (auto* z = static_cast<shambler::zombieobj*>(game->room().first(zombie_type)))
            z->sumaklik = 13;
    };
    // Settle first: every strip kind has laid its successor and the sign has gone.
    for (int i = 0; i < 120; ++i) {
        walk();
        game->step();
    }
    for (auto _ : state) {
        walk();
        game->step();
    }
    state.counters["instances"] = double(game->room().live().size());
}
void BM_CityLevelStepWalking(benchmark::State& state) { city_walk(state, true); }
void BM_CityLevelStepWalkingNoPixels(benchmark::State& state) { city_walk(state, false); }
BENCHMARK(BM_CityLevelStepWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityLevelStepWalkingNoPixels)->Unit(benchmark::kMicrosecond);

}  // namespace
