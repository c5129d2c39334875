// What the pictures cost as the City is played: how often they are read from their files.
#include <benchmark/benchmark.h>

#include "core/zombie.h"
#include "game_types.h"
#include "platform/texture.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

// 1,800 steps (half a minute) of the last City level with its pixels, walking at momentum
// 13: picture_loads counts the pictures read from their files, the first reads included.
void BM_CityPictureLoads(benchmark::State& state) {
    for (auto _ : state) {
        testing_support::TempDir dir;
        auto game = testing_support::make_shambler(dir.path(), true);
        const std::size_t before = rt::Texture::loads();
        game->start_room("poziom24");
        const auto& zombie_type = game->types().get("zombieobj");
        for (int i = 0; i < 1800; ++i) {
            if (auto* z = static_cast<shambler::zombieobj*>(game->room().first(zombie_type))) z->sumaklik = 13;
            game->step();
        }
        state.counters["picture_loads"] = double(rt::Texture::loads() - before);
    }
}
BENCHMARK(BM_CityPictureLoads)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
