// A step of 2,000 live particles: advance alone, advance with a steady churn of births and
// deaths, and advance plus the draw into an offscreen 960 x 540 canvas. The particles use
// every costly feature at once (gravity, increments, wiggles, motion-relative angle, three
// colours, three alpha stages), so a frame's budget of 16.7 ms has room to spare.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/particles.h"

namespace {

using namespace rt;

struct BenchHost : ParticleHost {
    Random rng{7};
    void attach(DepthDrawable*) override {}
    void detach(DepthDrawable*) override {}
    Random& random() override { return rng; }
};

ParticleType busy_type(int life) {
    return ParticleType{
        .size = {0.1, 0.4, 0.001, 0.05},
        .colour = ParticleColour::three(make_colour(255, 255, 0), make_colour(255, 0, 0),
                                        make_colour(25, 0, 0)),
        .alpha = ParticleAlpha::three(1, 0.8, 0.2),
        .speed = {1, 3, -0.001, 0.5},
        .direction = {0, 359, 0.2, 1},
        .gravity = 0.01,
        .gravity_direction = 270,
        .orientation = {0, 359, 1, 1},
        .relative = true,
        .life_min = life,
        .life_max = life,
    };
}

constexpr int live = 2000;

void BM_ParticlesAdvance(benchmark::State& state) {
    BenchHost host;
    ParticleSystem sys(host);
    sys.burst(busy_type(1 << 30), 480, 270, live);
    for (auto _ : state) {
        sys.advance();
        benchmark::DoNotOptimize(sys.particles().data());
    }
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_ParticlesAdvance);

// A stream of 40 a step living 50 steps keeps 2,000 alive while 40 are born and die each step.
void BM_ParticlesAdvanceChurn(benchmark::State& state) {
    BenchHost host;
    ParticleSystem sys(host);
    ParticleEmitter& em = sys.add_emitter();
    em.region(100, 860, 100, 440, EmitterShape::ellipse, EmitterDistribution::gaussian);
    em.stream(busy_type(50), 40);
    for (int i = 0; i < 60; ++i) sys.advance();
    for (auto _ : state) {
        sys.advance();
        benchmark::DoNotOptimize(sys.particles().data());
    }
    state.counters["live"] = sys.count();
}
BENCHMARK(BM_ParticlesAdvanceChurn);

// The churning scene drawn: half normal, half additive, spread over the view.
void BM_ParticlesAdvanceDraw(benchmark::State& state) {
    auto canvas = Canvas::offscreen();
    if (!canvas) {
        state.SkipWithError("no offscreen canvas");
        return;
    }
    BenchHost host;
    ParticleSystem sys(host);
    ParticleType normal = busy_type(50), add = normal;
    add.blend = Blend::add;
    ParticleEmitter& a = sys.add_emitter();
    ParticleEmitter& b = sys.add_emitter();
    a.region(100, 860, 100, 440, EmitterShape::ellipse, EmitterDistribution::gaussian);
    b.region(0, 960, 0, 540);
    a.stream(normal, 20);
    b.stream(add, 20);
    for (int i = 0; i < 60; ++i) sys.advance();
    for (auto _ : state) {
        canvas->begin_frame(c_black);
        sys.advance();
        sys.draw_at_depth(*canvas);
    }
    state.counters["live"] = sys.count();
}
BENCHMARK(BM_ParticlesAdvanceDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
