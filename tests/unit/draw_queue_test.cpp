// The frame's draw queue on SDL's software renderer: leaving out what does not show changes
// no pixel. Each scene is drawn twice, into two surfaces, once with the queue leaving out
// what is clear or covered and once sending every draw whole, and the two must be equal.
#include "platform/draw_queue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace rt;

namespace {

// A picture with clear, opaque and see-through parts, in blocks that do not line up with
// the queue's cells.
SurfacePtr picture(int w, int h, const std::function<Uint8(int, int)>& alpha) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, texture_format));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
            *px = SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 5), Uint8((x + y) * 3), alpha(x, y));
        }
    return s;
}

struct Target {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, view_width, view_height, 32, texture_format)};
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
    std::vector<std::unique_ptr<Texture>> textures;
    DrawQueue queue;

    explicit Target(bool cull) : queue(r, cull) {}
    ~Target() {
        textures.clear();
        SDL_DestroyRenderer(r);
    }
    void clear() {
        SDL_SetRenderDrawColor(r, 30, 60, 90, 255);
        SDL_RenderClear(r);
    }
};

class DrawQueueTest : public ::testing::Test {
protected:
    Target culled{true}, whole{false};
    std::vector<SurfacePtr> pictures;

    void SetUp() override {
        pictures.push_back(picture(300, 200, [](int, int) { return Uint8(255); }));
        pictures.push_back(picture(37, 23, [](int x, int y) { return Uint8((x / 5 + y / 3) % 3 == 0 ? 0 : 255); }));
        pictures.push_back(picture(130, 70, [](int x, int y) { return Uint8(x < 20 || y > 60 ? 0 : x > 100 ? 128 : 255); }));
        pictures.push_back(picture(61, 45, [](int x, int y) { return Uint8(x * 4); }));
        pictures.push_back(picture(960, 540, [](int x, int y) { return Uint8(y < 100 || (x > 400 && x < 420) ? 0 : 255); }));
        for (Target* t : {&culled, &whole})
            for (auto& p : pictures) t->textures.push_back(Texture::from_surface(t->r, p.get()));
    }

    // Runs the same draws through both queues; true when every pixel agrees.
    bool same(const std::function<void(Target&)>& draws) {
        for (Target* t : {&culled, &whole}) {
            t->clear();
            draws(*t);
            t->queue.run();
        }
        std::size_t bytes = std::size_t(culled.surface->pitch) * view_height;
        return std::memcmp(culled.surface->pixels, whole.surface->pixels, bytes) == 0;
    }
};

TEST_F(DrawQueueTest, LeavingOutTheClearAndTheCoveredChangesNoPixel) {
    std::mt19937 rng(7);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int scene = 0; scene < 20; ++scene) {
        struct Draw {
            int kind, picture;
            float x, y, scale;
            Mix mix;
        };
        std::vector<Draw> draws;
        for (int i = 0; i < 24; ++i) {
            Draw d{int(rng() % 4), int(rng() % 5), float(uniform(-150, 900)), float(uniform(-150, 520)),
                   float(uniform(0.5, 1.2)), Mix{}};
            d.mix.r = Uint8(rng()), d.mix.a = rng() % 3 == 0 ? Uint8(rng()) : 255;
            if (rng() % 5 == 0) d.mix.mode = SDL_BLENDMODE_ADD;
            if (rng() % 4 == 0) d.x = std::floor(d.x);  // whole pixels as well as fractions
            draws.push_back(d);
        }
        ASSERT_TRUE(same([&](Target& t) {
            for (const Draw& d : draws) {
                Texture* tex = t.textures[std::size_t(d.picture)].get();
                SDL_Rect all{0, 0, tex->width, tex->height};
                SDL_FRect at{d.x, d.y, float(tex->width), float(tex->height)};
                switch (d.kind) {
                case 0:  // at its own size
                    t.queue.copy(tex, d.mix, all, at);
                    break;
                case 1: {  // a part at its own size
                    SDL_Rect part{tex->width / 4, tex->height / 3, tex->width / 2, tex->height / 2};
                    t.queue.copy(tex, d.mix, part, SDL_FRect{d.x, d.y, float(part.w), float(part.h)});
                    break;
                }
                case 2: {  // scaled and turned
                    SDL_FRect big{d.x, d.y, at.w * d.scale, at.h * d.scale};
                    Area around{big.x - big.w, big.y - big.h, big.x + 2 * big.w, big.y + 2 * big.h};
                    t.queue.copy(tex, d.mix, nullptr, big, d.scale * 40, SDL_FPoint{0, 0}, 0, around, true);
                    break;
                }
                default: {  // a rectangle
                    SDL_FRect box{d.x, d.y, 40 * d.scale, 30 * d.scale};
                    t.queue.fill(d.mix, &box, 1, true);
                }
                }
            }
        })) << "scene " << scene;
    }
}

// A scaled copy reaching past the view's edges is cut to the part of it that shows: it looks
// as the whole would, at most a pixel off, so on a smooth picture every pixel is near.
TEST_F(DrawQueueTest, AScaledCopyPastTheViewsEdgesLooksAsTheWholeWould) {
    SurfacePtr smooth(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, texture_format));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(smooth->pixels) + y * smooth->pitch)[x] =
                SDL_MapRGBA(smooth->format, Uint8(x * 3), Uint8(y * 4), 128, Uint8(60 + x * 3));
    std::vector<std::unique_ptr<Texture>> tex;
    for (Target* t : {&culled, &whole}) tex.push_back(Texture::from_surface(t->r, smooth.get()));
    struct Case {
        float x, y, scale;
    } cases[] = {{-100.5f, 200, 4}, {850, 100.25f, 3.5f}, {300, -120, 5}, {400, 480.5f, 4},
                 {-50.75f, -60, 2.2f}, {-400, -300, 20}, {100, 100, 3}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            Target& t = i == 0 ? culled : whole;
            t.clear();
            SDL_FRect at{c.x, c.y, 64 * c.scale, 48 * c.scale};
            t.queue.copy(tex[std::size_t(i)].get(), Mix{}, nullptr, at, 0, SDL_FPoint{}, 0, Area::of(at), true);
            t.queue.run();
        }
        int worst = 0;
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x) {
                auto at = [&](const Target& t) {
                    return reinterpret_cast<const Uint8*>(t.surface->pixels) + y * t.surface->pitch + x * 4;
                };
                for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(at(culled)[k] - at(whole)[k]));
            }
        EXPECT_LE(worst, 4) << "at " << c.x << "," << c.y << " scale " << c.scale;
    }
}

// An opaque picture over the whole view leaves nothing of what lies under it to draw; a
// see-through or added one hides nothing.
TEST_F(DrawQueueTest, OnlyAnOpaqueCopyHidesWhatLiesUnder) {
    Mix faded;
    faded.a = 200;
    Mix added;
    added.mode = SDL_BLENDMODE_ADD;
    struct Case {
        Mix over;
        bool hides;
    } cases[] = {{Mix{}, true}, {faded, false}, {added, false}};
    for (const Case& c : cases) {
        culled.queue.written = 0;
        ASSERT_TRUE(same([&](Target& t) {
            Texture* small = t.textures[1].get();
            Texture* view = t.textures[0].get();
            t.queue.copy(small, Mix{}, SDL_Rect{0, 0, small->width, small->height}, SDL_FRect{20.5, 30, 37, 23});
            t.queue.copy(view, c.over, SDL_Rect{0, 0, 300, 200}, SDL_FRect{-3.7, 2.2, 300, 200});
        }));
        // The 300 x 200 copy starts at whole pixel -3 and 2.
        double over = 297.0 * 200.0;
        if (c.hides) EXPECT_EQ(culled.queue.written, over);
        else EXPECT_GT(culled.queue.written, over);
    }
}

// Where a picture is clear nothing is sent, and only the parts that show are counted.
TEST_F(DrawQueueTest, TheClearCellsOfAPictureAreNotSent) {
    ASSERT_TRUE(same([&](Target& t) {
        Texture* view = t.textures[4].get();
        t.queue.copy(view, Mix{}, SDL_Rect{0, 0, 960, 540}, SDL_FRect{0, 0, 960, 540});
    }));
    // The top 100 rows are clear (cells of 8 rows: 96 of them are left out), and so is a
    // band 19 pixels wide that covers at least one whole column of cells.
    EXPECT_LE(culled.queue.written, 960.0 * (540 - 96) - 8.0 * (540 - 104));
    EXPECT_EQ(whole.queue.written, 960.0 * 540);
}

}  // namespace
