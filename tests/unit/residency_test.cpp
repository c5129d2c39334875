// Which pictures a room keeps in memory as it runs: what it draws stays, what it stops
// drawing goes back to its file once it has gone undrawn for half a minute.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/game.h"
#include "platform/instance.h"
#include "platform/texture.h"
#include "support/test_game.h"

namespace {

using testing_support::TestGame;

// Draws its picture, whole and at its own size, while it lives.
struct Painter : rt::Instance {
    const rt::Sprite* picture = nullptr;
    void draw() override {
        if (picture) canvas().sprite(*picture, 0, x, y);
    }
};

// A sprite of one opaque frame from a PNG of its own.
const rt::Sprite& picture(rt::Game& g, const std::filesystem::path& dir, const std::string& name) {
    const auto file = dir / (name + "_0.png");
    rt::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, rt::texture_format));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    EXPECT_EQ(IMG_SavePNG(s.get(), file.string().c_str()), 0) << IMG_GetError();
    g.assets().add_sprite(rt::load_sprite(g.canvas()->renderer(), name, 1, 0, 0, rt::MaskKind::box,
                                          {file}, g.assets().textures()));
    return *g.assets().find_sprite(name);
}

TEST(Residency, APictureUndrawnForHalfAMinuteGoesBackToItsFile) {
    TestGame g(true);
    const rt::Sprite& kept = picture(*g, g.dir.path(), "kept");
    const rt::Sprite& dropped = picture(*g, g.dir.path(), "dropped");
    g->types().add<Painter>("Painter");
    g->add_room({"paint", {}, {}});
    g->start_room("paint");
    g->room().create<Painter>(10, 10, 0)->picture = &kept;
    auto* painter = g->room().create<Painter>(30, 10, 0);
    painter->picture = &dropped;
    const rt::Texture& k = *kept.frames[0].texture;
    const rt::Texture& d = *dropped.frames[0].texture;
    // Ten seconds in, what the room drew stays; the second picture stops a little later.
    for (int i = 0; i < 700; ++i) g->step();
    EXPECT_NE(d.sdl, nullptr);
    painter->destroy();
    // The check at 40 s still finds it drawn since the one at 10 s; the one at 70 s does not.
    for (int i = 700; i < 4199; ++i) g->step();
    EXPECT_NE(d.sdl, nullptr);
    g->step();
    EXPECT_EQ(d.sdl, nullptr);
    EXPECT_NE(k.sdl, nullptr);
}

}  // namespace
