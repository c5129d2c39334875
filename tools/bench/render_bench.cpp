// One offscreen 960 x 540 frame of 1,000 tinted, translucent, turned 64 x 64 sprites drawn
// through Canvas::sprite, against the same draws made straight on SDL's renderer. The
// canvas should cost at most 1.3 times the bare loop.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/texture.h"

namespace {

using rt::Canvas;

// The position is where the sprite's origin, its middle, lands; the angle is in degrees and alpha
// runs from 0.3 to 1.
struct Placement {
    double x, y, angle, alpha;
    rt::Colour tint;
};

struct SpriteScene {
    // Members are destroyed in reverse order, so being declared first keeps the canvas alive until
    // the assets, whose texture was made on its renderer, are gone.
    std::unique_ptr<Canvas> canvas = Canvas::offscreen();
    rt::Assets assets;
    // Points into assets and owns nothing; set once the sprite has been added.
    const rt::Sprite* sprite = nullptr;
    std::vector<Placement> placements;

    SpriteScene() {
        rt::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Rows are stepped by pitch, since SDL may pad them beyond 64 * 4 bytes. RGBA32
                // fixes the byte order as red, green, blue, alpha on every platform.
                auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                int dx = x - 32, dy = y - 32;
                p[0] = Uint8(x * 4), p[1] = Uint8(y * 4), p[2] = 200;
                // An opaque disc on a clear ground: at y = 32, x = 61 gives 29 * 29 = 841 < 900
                // and is opaque, x = 62 gives 900 and is clear.
                p[3] = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
            }
        std::vector<SDL_Surface*> frames{s.get()};
        assets.add_sprite(rt::sprite_from_surfaces(canvas->renderer(), "blob", 32, 32,
                                                   rt::MaskKind::precise, frames, assets.textures()));
        sprite = &assets.sprite("blob");
        // The fixed seed gives every scene the same placements, so separately run benchmarks draw
        // the same picture.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 1000; ++i)
            placements.push_back({u(rng) * 960, u(rng) * 540, u(rng) * 360, 0.3 + 0.7 * u(rng),
                                  rt::make_colour(int(u(rng) * 255), int(u(rng) * 255), int(u(rng) * 255))});
    }

    void canvas_frame() {
        canvas->begin_frame(rt::c_black);
        for (const Placement& p : placements)
            canvas->sprite(*sprite, 0, p.x, p.y, 1, 1, p.angle, p.tint, p.alpha);
        // SDL queues draws; flushing here puts their cost inside the timed frame.
        SDL_RenderFlush(canvas->renderer());
    }

    void bare_frame() {
        SDL_Renderer* r = canvas->renderer();
        SDL_Texture* t = sprite->frames[0].texture->sdl;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        // The pivot is relative to the destination rectangle and matches the origin of 32, 32
        // given to the sprite.
        SDL_FPoint centre{32, 32};
        for (const Placement& p : placements) {
            // Red sits in the tint's lowest byte, then green, then blue.
            SDL_SetTextureColorMod(t, Uint8(p.tint & 255), Uint8((p.tint >> 8) & 255), Uint8((p.tint >> 16) & 255));
            SDL_SetTextureAlphaMod(t, Uint8(p.alpha * 255));
            SDL_FRect dst{float(p.x - 32), float(p.y - 32), 64, 64};
            // SDL turns clockwise for positive angles, so the minus makes p.angle
            // counter-clockwise.
            SDL_RenderCopyExF(r, t, nullptr, &dst, -p.angle, &centre, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
};

using clock = std::chrono::steady_clock;

// Runs one kind of frame per iteration and reports its mean time in milliseconds.
template <class F>
void time_frames(benchmark::State& state, F&& frame) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        frame();
        total += std::chrono::duration<double>(clock::now() - t0).count();
    }
    state.counters["ms_per_frame"] = total / double(state.iterations()) * 1e3;
}

void BM_SpritesCanvas(benchmark::State& state) {
    SpriteScene scene;
    time_frames(state, [&] { scene.canvas_frame(); });
}
BENCHMARK(BM_SpritesCanvas)->Unit(benchmark::kMillisecond);

void BM_SpritesBareSdl(benchmark::State& state) {
    SpriteScene scene;
    time_frames(state, [&] { scene.bare_frame(); });
}
BENCHMARK(BM_SpritesBareSdl)->Unit(benchmark::kMillisecond);

// Both loops frame by frame in one run, so that drift in the machine's speed hits both.
void BM_SpritesCanvasOverBare(benchmark::State& state) {
    SpriteScene scene;
    double canvas_s = 0, bare_s = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        scene.canvas_frame();
        // One reading ends the canvas frame and starts the bare one; as canvas_frame flushes, none
        // of its queued draws are charged to the bare loop.
        auto t1 = clock::now();
        scene.bare_frame();
        auto t2 = clock::now();
        canvas_s += std::chrono::duration<double>(t1 - t0).count();
        bare_s += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["canvas_ms"] = canvas_s / n * 1e3;
    state.counters["bare_ms"] = bare_s / n * 1e3;
    // A ratio of summed times, so long frames weigh more than in a mean of per-frame ratios: 2.6 s
    // over 2 s gives 1.3.
    state.counters["ratio"] = bare_s > 0 ? canvas_s / bare_s : 0;
}
BENCHMARK(BM_SpritesCanvasOverBare)->Unit(benchmark::kMillisecond);

}  // namespace
