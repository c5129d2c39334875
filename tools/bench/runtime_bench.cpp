// One step of a room of 2,000 moving instances that each test box overlap against a type.
#include <benchmark/benchmark.h>

#include "platform/game.h"
#include "support/test_game.h"

namespace {

std::unique_ptr<rt::Sprite> box_sprite = rt::Sprite::box("box", 32, 32, 16, 16);

// The few targets everybody tests against (the feet box of a lane game, say).
struct Target : rt::Instance {
    void create() override { sprite_index = box_sprite.get(); }
};

// A mover that wraps around the view and counts its overlaps with the targets.
struct Mover : rt::Instance {
    int hits = 0;
    void create() override {
        sprite_index = box_sprite.get();
        set_hspeed(-random_range(1, 13));
    }
    void step() override {
        if (place_meeting<Target>(x, y)) ++hits;
        if (x < -50) x += 1010;
    }
};

void BM_StepOf2000Instances(benchmark::State& state) {
    testing_support::TestGame g;
    g->types().add<Target>("Target");
    g->types().add<Mover>("Mover");
    g->add_room({"bench", {}, {}});
    g->start_room("bench");
    for (int lane = 0; lane < 3; ++lane) g->room().create<Target>(150, 300 + 70 * lane, 0);
    for (int i = 0; i < 2000; ++i)
        g->room().create<Mover>(g->random().random(960), 300 + 70 * (i % 3), -300);
    for (auto _ : state) g->step();
    state.counters["instances_per_ms"] = benchmark::Counter(
        2000.0 * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepOf2000Instances)->Unit(benchmark::kMicrosecond);

}  // namespace
