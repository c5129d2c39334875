// The canvas drawn headless into its offscreen surface, read back pixel by pixel: sprite
// tint, alpha, mirroring and rotation, gradients, blending, shapes, sprite and atlas fonts,
// PNG output; and the asset loader's answers to broken asset folders.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/texture.h"
#include "platform/types.h"

namespace fs = std::filesystem;
using namespace rt;

namespace {

// Test pictures are built from functions of pixel position, written as PNGs into a scratch folder,
// and loaded into Assets through load_sprite. CanvasTest draws them on an offscreen canvas and
// compares single pixels with the wanted colour through near, within a tolerance for each check.
// The fixture opens a black frame before each test, and tests that loop over cases open a new
// frame for each so that no drawing carries over. The AssetsLoad tests need no canvas: they write
// small asset folders, call Assets::load on them, and check what was kept or which file the error
// names.
struct Rgba {
    Uint8 r, g, b, a;
};
constexpr Rgba opaque_white{255, 255, 255, 255};
// With alpha 0 a pixel neither shows when drawn nor counts as solid in a precise mask.
constexpr Rgba clear_px{0, 0, 0, 0};

constexpr Colour red = make_colour(255, 0, 0), green = make_colour(0, 255, 0),
                 blue = make_colour(0, 0, 255), yellow = make_colour(255, 255, 0);

// Builds the picture in memory by asking px for each pixel, then saves it. Missing parent folders
// are made first, so callers can name a path such as sprites/x_0.png in an empty scratch folder.
void write_png(const fs::path& p, int w, int h, const std::function<Rgba(int, int)>& px) {
    fs::create_directories(p.parent_path());
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = px(x, y);
            // Rows lie pitch bytes apart, which may be more than w * 4, so the row start must come
            // from pitch. RGBA32 means the bytes are in the order r, g, b, a on any byte order of
            // the machine.
            Uint8* at = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            at[0] = c.r, at[1] = c.g, at[2] = c.b, at[3] = c.a;
        }
    // ASSERT_EQ returns from the function it stands in, so this helper has to return void. On a
    // failed save the calling test is marked failed but runs on.
    ASSERT_EQ(IMG_SavePNG(s.get(), p.string().c_str()), 0) << IMG_GetError();
}

void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a loader opens the file.
    std::ofstream(p) << text;
}

::testing::AssertionResult near(Colour got, Colour want, int tol) {
    // The largest difference of the three channels counts, not their sum: (64, 0, 191) against
    // (66, 1, 190) gives 2.
    int d = std::max({std::abs(colour_red(got) - colour_red(want)),
                      std::abs(colour_green(got) - colour_green(want)),
                      std::abs(colour_blue(got) - colour_blue(want))});
    // The tolerance is inclusive, so a tolerance of 0 asks for the exact colour.
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << colour_red(got) << "," << colour_green(got) << "," << colour_blue(got)
           << ") want (" << colour_red(want) << "," << colour_green(want) << "," << colour_blue(want) << ")";
}

// A unique scratch folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // GoogleTest knows a current test only while one is running, so a TempDir must be created
        // inside a test or as a member of its fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // A slash in the name would turn the folder into nested ones, so the name is kept to a
        // single path component.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test programs running at the same time out of each other's folders.
        path = fs::temp_directory_path() / ("shambler_canvas_" + std::to_string(::getpid()) + "_" + name);
        // Whatever an earlier process with the same id and test left behind is cleared first, so a
        // test starts with an empty folder.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Glyph strip for a sprite font: 8 x 10 frames from the space, each glyph a solid block
// starting one column in: 'i' 2 wide, 'W' 6 wide, the space blank, the rest 4 wide.
int glyph_width(int code) { return code == ' ' ? 0 : code == 'i' ? 2 : code == 'W' ? 6 : 4; }

class CanvasTest : public ::testing::Test {
protected:
    // Opens the first frame, so a test may draw at once. Tests that need another background or a
    // clean picture call begin_frame again.
    void SetUp() override {
        canvas = Canvas::offscreen();
        canvas->begin_frame(c_black);
    }

    // Writes the frames as PNGs and loads them the way the asset loader does.
    const Sprite& make_sprite(const std::string& name, int w, int h, double xo, double yo,
                              std::function<Rgba(int, int, int)> px, int frames = 1,
                              MaskKind mask = MaskKind::precise) {
        std::vector<fs::path> files;
        for (int f = 0; f < frames; ++f) {
            files.push_back(tmp.path / "sprites" / (name + "_" + std::to_string(f) + ".png"));
            write_png(files.back(), w, h, [&](int x, int y) { return px(f, x, y); });
        }
        assets.add_sprite(load_sprite(canvas->renderer(), name, frames, xo, yo, mask, files,
                                      assets.textures()));
        return assets.sprite(name);
    }
    // The pixels of the view from (x0, y0) up to (x1, y1), every step-th in each direction.
    std::vector<Colour> grid(int x0, int y0, int x1, int y1, int step = 1) const {
        std::vector<Colour> got;
        for (int y = y0; y < y1; y += step)
            for (int x = x0; x < x1; x += step) got.push_back(canvas->pixel(x, y));
        return got;
    }
    const Sprite& white_square() {
        return make_sprite("square", 16, 16, 0, 0, [](int, int, int) { return opaque_white; });
    }
    // 20 x 8 pointing right, origin at the middle of its left edge; top half red, bottom green.
    const Sprite& arrow() {
        return make_sprite("arrow", 20, 8, 0, 4, [](int, int, int y) {
            return y < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
        });
    }
    // The game's sprite fonts have box masks, which keep no bits: the glyphs are trimmed by
    // the boxes of their pixels.
    const Font& strip_font(bool proportional = true) {
        const Sprite& s = make_sprite(
            "strip", 8, 10, 0, 0,
            [](int f, int x, int) { return x >= 1 && x < 1 + glyph_width(32 + f) ? opaque_white : clear_px; },
            95, MaskKind::box);
        EXPECT_TRUE(s.frames[0].alpha.empty());
        assets.add_font("strip", Font::from_sprite(s, 32, proportional, 1));
        return assets.font("strip");
    }

    // Members are destroyed in reverse order, so the folder, declared first, is deleted last,
    // after the assets whose pictures are read from it on demand.
    TempDir tmp;
    std::unique_ptr<Canvas> canvas;  // declared before the assets: textures go first
    Assets assets;
};

TEST_F(CanvasTest, SpriteTintAndAlphaBlendOverTheBackground) {
    // The wanted colours follow tint * alpha + background * (1 - alpha). Red at 0.25 over blue
    // gives 255 * 0.25 = 64 red and 255 * 0.75 = 191 blue, and an alpha of 0 leaves the background
    // alone.
    struct Case {
        Colour background, tint;
        double alpha;
        Colour want;
    } cases[] = {
        {c_black, red, 1, red},
        {c_black, make_colour(10, 128, 250), 1, make_colour(10, 128, 250)},
        {c_black, c_white, 0.5, make_colour(128, 128, 128)},
        {blue, red, 0.25, make_colour(64, 0, 191)},
        {blue, c_white, 0, blue},
    };
    const Sprite& sq = white_square();
    for (const Case& c : cases) {
        canvas->begin_frame(c.background);
        canvas->sprite(sq, 0, 100, 100, 1, 1, 0, c.tint, c.alpha);
        EXPECT_TRUE(near(canvas->pixel(108, 108), c.want, 2)) << "alpha " << c.alpha;
        // The square covers x 100 to 115, so 120 lies outside it, and the tolerance of 0 shows
        // that nothing spills over the edge.
        EXPECT_TRUE(near(canvas->pixel(120, 108), c.background, 0));
    }
}

TEST_F(CanvasTest, ScaleMirrorsAndAngleTurnsCounterClockwiseAboutTheOrigin) {
    struct Probe {
        int x, y;
        Colour want;
    };
    // Screen y grows downwards, so +90 degrees points the arrow up and brings its red half to the
    // left: (98, 90) is red. Scaling comes before turning: mirrored it points left, and the same
    // +90 then points it down, which the last case checks at (98, 110).
    struct Case {
        double xs, ys, angle;
        std::vector<Probe> probes;
    } cases[] = {
        {1, 1, 0, {{110, 98, red}, {110, 102, green}, {90, 100, c_black}}},
        {-1, 1, 0, {{90, 98, red}, {90, 102, green}, {110, 100, c_black}}},
        {1, -1, 0, {{110, 98, green}, {110, 102, red}}},
        {2, 1, 0, {{135, 98, red}, {135, 102, green}, {145, 100, c_black}}},
        {1, 1, 90, {{98, 90, red}, {102, 90, green}, {110, 100, c_black}}},
        {1, 1, -90, {{102, 110, red}, {98, 110, green}, {100, 90, c_black}}},
        {-1, 1, 90, {{98, 110, red}, {102, 110, green}, {100, 90, c_black}}},
    };
    // The probes stand 2 pixels from the line between the colours. The tolerance of 40 allows for
    // softened edges there, yet red and green differ by 255 and cannot be confused.
    const Sprite& a = arrow();
    for (const Case& c : cases) {
        canvas->begin_frame(c_black);
        canvas->sprite(a, 0, 100, 100, c.xs, c.ys, c.angle);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(canvas->pixel(p.x, p.y), p.want, 40))
                << "scale " << c.xs << "," << c.ys << " angle " << c.angle << " at " << p.x << "," << p.y;
    }
}

// The software renderer draws a picture drawn alike frame after frame from a copy made
// ready; the frames after the first must look like the first (rounding apart).
TEST_F(CanvasTest, APictureDrawnAlikeInFramesRunningLooksTheSameEveryFrame) {
    struct Case {
        double xs, ys, alpha;
        Colour tint;
        Blend blend;
    } cases[] = {
        {2, 2, 1, c_white, Blend::normal},
        {0.6, 0.6, 1, make_colour(68, 68, 89), Blend::normal},
        {-0.6, 0.6, 0.5, red, Blend::normal},
        {1, 1, 0.2, c_white, Blend::normal},
        {1.5, 1.5, 0.8, c_white, Blend::add},
        {0.3, 0.3, 1, red, Blend::normal},  // small: tinted as it is copied
        {0.5, 0.5, 0.7, yellow, Blend::normal},
    };
    // Soft edges and a gradient, so that scaling and blending both show.
    const Sprite& s = make_sprite("soft", 40, 30, 20, 15, [](int, int x, int y) {
        return Rgba{Uint8(x * 6), Uint8(y * 8), 200, Uint8(std::min(255, (x + y) * 6))};
    });
    for (const Case& c : cases) {
        std::vector<Colour> first;
        for (int frame = 0; frame < 4; ++frame) {
            canvas->begin_frame(blue);
            canvas->set_blend(c.blend);
            canvas->sprite(s, 0, 100.4, 80.7, c.xs, c.ys, 0, c.tint, c.alpha);
            canvas->set_blend(Blend::normal);
            std::vector<Colour> got = grid(50, 40, 160, 130, 3);
            if (frame == 0) first = got;
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(near(got[i], first[i], 2))
                    << "frame " << frame << " scale " << c.xs << " probe " << i;
        }
    }
}

// Pictures growing from frame to frame, a second one two frames behind the first (as the
// explosions of a burst are), and fading with them, then shrinking back through the same
// sizes and fades: each size and fade looks as it did on the way up, whether it was drawn
// as it is, through a copy made of the sizes that came round, or through the plain copy.
TEST_F(CanvasTest, PicturesGrowingAndFadingLookTheSameAtEachSizeAndFade) {
    const Sprite& s = make_sprite("puff", 24, 24, 12, 12, [](int, int x, int y) {
        int d = std::abs(x - 12) + std::abs(y - 12);
        return Rgba{Uint8(200 - 4 * d), Uint8(120 + 3 * x), Uint8(60 + 5 * y), Uint8(std::max(0, 250 - 10 * d))};
    });
    constexpr int sizes = 40;
    auto look = [&](int i) {
        canvas->begin_frame(blue);
        for (int behind : {0, 2}) {
            int k = std::clamp(i - behind, 0, sizes - 1);
            canvas->sprite(s, 0, 240, 200, 1 + 0.25 * k, 1 + 0.25 * k, 0, c_white, 1 - 0.02 * k);
        }
        return grid(100, 60, 380, 340, 4);
    };
    std::vector<std::vector<Colour>> up;
    for (int i = 0; i < sizes; ++i) up.push_back(look(i));
    for (int i = sizes - 1; i >= 0; --i) {
        std::vector<Colour> down = look(i);
        for (std::size_t p = 0; p < down.size(); ++p)
            ASSERT_TRUE(near(down[p], up[std::size_t(i)][p], 2)) << "size " << i << " probe " << p;
    }
}

// A sprite's pixels stay in its file until drawn, go back there once a release finds them
// undrawn since the room began, and come back whole when drawn again.
TEST_F(CanvasTest, PicturesComeFromTheirFilesWhenDrawnAndGoBackWhenNot) {
    const Sprite& sq = white_square();
    Texture& t = *sq.frames[0].texture;
    // Loading alone has not created an SDL texture; the draw below does.
    EXPECT_EQ(t.sdl, nullptr);
    canvas->sprite(sq, 0, 100, 100);
    EXPECT_NE(t.sdl, nullptr);
    EXPECT_TRUE(near(canvas->pixel(108, 108), c_white, 0));
    // Calling release twice shows that a release does not itself clear the drawn mark. Only
    // mark_undrawn does, so a picture used in the room survives any number of releases.
    assets.textures().release_undrawn();  // drawn in this room: stays
    assets.textures().release_undrawn();
    EXPECT_NE(t.sdl, nullptr);
    assets.textures().mark_undrawn();  // a room begins
    assets.textures().release_undrawn();  // not drawn since: goes
    EXPECT_EQ(t.sdl, nullptr);
    EXPECT_EQ(assets.textures().resident_bytes(), 0u);
    canvas->begin_frame(c_black);
    // The second draw uses another place and tint, so the pixel checked can only come from this
    // draw.
    canvas->sprite(sq, 0, 200, 200, 1, 1, 0, red);
    EXPECT_TRUE(near(canvas->pixel(208, 208), red, 0));
    // The resident size is width * height * 4 bytes, 1024 here, and counts this texture once
    // although it was loaded twice.
    EXPECT_EQ(assets.textures().resident_bytes(), 16u * 16u * 4u);
}

// A picture drawn at a quarter of its size keeps a quarter of its pixels on each side, each
// the mean of the block it stands for (not the pixel the scaling would land on), and all of
// them again once it is drawn at its own size.
TEST_F(CanvasTest, APictureDrawnSmallKeepsItsPixelsAtTheSizeItIsDrawnAt) {
    // In each block of 4 x 4 one column red, three blue.
    const Sprite& s = make_sprite("stripes", 64, 32, 0, 0, [](int, int x, int) {
        return x % 4 == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Texture& t = *s.frames[0].texture;
    canvas->begin_frame(c_black);
    canvas->sprite(s, 0, 10, 10, 0.25, 0.25);
    EXPECT_EQ(t.reduction(), 4);
    EXPECT_EQ(assets.textures().resident_bytes(), 16u * 8u * 4u);
    EXPECT_TRUE(near(canvas->pixel(14, 13), make_colour(64, 0, 191), 2));
    canvas->sprite(s, 0, 10, 10, 0.4, 0.4);  // a quarter would be too coarse: a half serves
    EXPECT_EQ(t.reduction(), 2);
    canvas->sprite(s, 0, 100, 100);
    EXPECT_EQ(t.reduction(), 1);
    EXPECT_TRUE(near(canvas->pixel(100, 100), red, 0));
    EXPECT_TRUE(near(canvas->pixel(101, 100), blue, 0));
    canvas->sprite(s, 0, 10, 10, 0.25, 0.25);  // once finer, it stays so
    EXPECT_EQ(t.reduction(), 1);
}

// Clear pixels lend a smaller picture's pixels no colour.
TEST(ReducedSurface, WeighsColoursByAlpha) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, texture_format));
    auto* px = static_cast<Uint32*>(s->pixels);
    const int row = s->pitch / 4;
    px[0] = 0xffffffff, px[1] = 0x00000000, px[row] = 0x80ff0000, px[row + 1] = 0x00000000;
    SurfacePtr half = reduced_surface(s.get(), 1);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->w, 1);
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<Uint32*>(half->pixels)[0], half->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 96);  // (255 + 128) / 4
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 170);  // white weighs 255, red 128
    EXPECT_EQ(b, 170);
}

// A large picture drawn as prepared copies at one size after another comes back from its
// file once after its first copy let it go, and then stays, however many sizes follow.
TEST_F(CanvasTest, APictureCopiedAtManySizesIsReadTwiceAtMost) {
    const Sprite& s = make_sprite("plate", 600, 300, 0, 0, [](int, int x, int y) {
        return Rgba{Uint8(x / 3), Uint8(y), 90, 200};
    });
    const std::size_t before = Texture::loads();
    for (double k : {0.7, 0.75, 0.8, 0.85, 0.9})
        for (int frame = 0; frame < 4; ++frame) {
            canvas->begin_frame(c_black);
            canvas->sprite(s, 0, 0, 0, k, k);
        }
    canvas->end_frame();
    EXPECT_EQ(Texture::loads() - before, 2u);
}

// Only the box with some alpha is copied, at any position (fractions and the left and top
// edges too), scaled, mirrored and faded through prepared copies: the pixels equal a whole
// copy's.
TEST_F(CanvasTest, ACopyOfTheAlphaBoxAloneGivesTheWholeCopysPixels) {
    // The visible box is 12 x 7 pixels inside 24 x 20. Colours wrap at 256, 20 * 13 = 260 becoming
    // 4, but no two columns and no two rows of the box share a value, so a shift by one pixel
    // would show. Column 5 has half alpha and must still belong to the box.
    auto patch = [](int, int x, int y) {
        bool in = x >= 5 && x < 17 && y >= 6 && y < 13;
        return in ? Rgba{Uint8(20 * x), Uint8(30 * y), 200, Uint8(x == 5 ? 128 : 255)} : clear_px;
    };
    const Sprite& trimmed = make_sprite("margin", 24, 20, 3, 2, patch);
    const Sprite& whole = make_sprite("whole", 24, 20, 3, 2, patch);
    // This sprite has the same pixels but an emptied trim box, which makes it the whole-copy
    // reference. It is set before either sprite is drawn.
    whole.frames[0].texture->trim = SDL_Rect{0, 0, 0, 0};
    // The trim box is known as soon as the sprite is loaded, since nothing has been drawn yet.
    // Columns 5 to 16 make 12.
    EXPECT_EQ(trimmed.frames[0].texture->trim.w, 12);
    struct Case {
        double x, y, xs, ys, alpha;
    } cases[] = {
        {40, 30, 1, 1, 1},      {40.6, 30.3, 1, 1, 1}, {-6.5, 30, 1, 1, 1},  {40, -7.25, 1, 1, 1},
        {-4, -5, 1, 1, 1},      {40.5, 30.5, 2, 2, 1}, {40, 30, 1.5, 1, 0.5}, {40, 30, -1, 1, 1},
        {40.25, 30, -2, -1.5, 0.7}, {40.3, 30.6, 1.37, 1.71, 1}, {-3.3, 31, 1.37, 0.9, 1},
        {-9.7, -3.2, 1, 1, 1},  {-1.2, -0.4, 1, 1, 0.6}, {1.5, 0.5, -1.37, 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<Colour> want, got;
        for (const Sprite* s : {&whole, &trimmed})
            for (int frame = 0; frame < 3; ++frame) {  // the later frames draw prepared copies
                canvas->begin_frame(blue);
                canvas->sprite(*s, 0, c.x, c.y, c.xs, c.ys, 0, c_white, c.alpha);
                // Only the third frame is read back, when the same draw has already been repeated
                // twice.
                if (frame < 2) continue;
                auto& out = s == &whole ? want : got;
                for (int y = 0; y < 80; ++y)
                    for (int x = 0; x < 100; ++x) out.push_back(canvas->pixel(x, y));
            }
        // The comparison is exact, with no tolerance. The 100 x 80 pixels read hold everything
        // these cases draw on screen, so a stray pixel beside the picture fails too.
        EXPECT_EQ(got, want) << "at " << c.x << "," << c.y << " scale " << c.xs << "," << c.ys;
    }
}

// A turned draw seen in several frames becomes a turned copy, placed as SDL places the turned
// picture: at any angle, place (fractions, past the left and top edges), scale, mirroring,
// tint and alpha, the pixels equal those of the draws made before the copy (from the third
// frame on: a scaled, tinted or faded picture is turned from its prepared copy from then).
TEST_F(CanvasTest, ATurnedCopyGivesTheTurnedDrawsPixels) {
    const Sprite& s = make_sprite("turning", 24, 14, 6, 4, [](int, int x, int y) {
        return Rgba{Uint8(10 * x), Uint8(17 * y), 90, Uint8(x == 0 || y == 13 ? 100 : 255)};
    });
    struct Case {
        double x, y, xs, ys, angle, alpha;
        Colour tint;
    } cases[] = {
        {50, 40, 1, 1, 30, 1, c_white},        {50.6, 40.3, 1, 1, 117, 1, c_white},
        {-3.5, 40, 1, 1, 200, 1, c_white},     {50, -2.25, 1, 1, -45, 0.6, c_white},
        {40.5, 30.5, 0.8, 0.8, 71, 1, c_white}, {40, 30, -1, 1, 15, 1, red},
        {40.25, 33, -0.7, -1.3, 300, 0.7, make_colour(200, 100, 50)}, {45, 35, 1, 1, 90, 1, c_white},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<Colour>> frames;
        for (int frame = 0; frame < 6; ++frame) {
            canvas->begin_frame(blue);
            canvas->sprite(s, 0, c.x, c.y, c.xs, c.ys, c.angle, c.tint, c.alpha);
            frames.push_back(grid(0, 0, 100, 80));
        }
        for (int frame = 3; frame < 6; ++frame)
            EXPECT_EQ(frames[std::size_t(frame)], frames[2]) << "angle " << c.angle << " at " << c.x << "," << c.y << " frame " << frame;
    }
}

// An opaque picture scaled, tinted and faded, its tint and alpha changing from frame to frame
// as a flash's do: the draws through its plain prepared copy look as the first ones did.
TEST_F(CanvasTest, AnOpaquePictureFadingThroughItsCopyLooksTheSame) {
    const Sprite& s = make_sprite("flash", 30, 20, 15, 10, [](int, int x, int y) {
        return Rgba{Uint8(200 + x), Uint8(8 * y), Uint8(100 + 3 * x), 255};
    });
    auto look = [&](int frame) {
        canvas->begin_frame(blue);
        canvas->sprite(s, 0, 60.5, 40.25, 2.5, 2.5, 0, make_colour(255, 200 - 10 * frame, 120),
                       1 - 0.1 * frame);
        return grid(0, 0, 130, 80);
    };
    std::vector<std::vector<Colour>> direct;
    for (int frame = 0; frame < 6; ++frame) {
        std::vector<Colour> got = look(frame);
        if (frame < 3) {
            direct.push_back(got);
            continue;
        }
        // The same tint and alpha again, now through the copy.
        std::vector<Colour> again = look(frame - 3);
        for (std::size_t i = 0; i < again.size(); ++i)
            ASSERT_TRUE(near(again[i], direct[std::size_t(frame - 3)][i], 2)) << "frame " << frame << " pixel " << i;
    }
}

// A large picture with alpha of its own, enlarged and fading from frame to frame as the hit
// flash does, tinted or not, drawn once or twice a frame at two fades: the draws through its
// copies, faded in their pixels, look as the first ones did.
TEST_F(CanvasTest, APictureWithAlphaFadingThroughItsCopyLooksTheSame) {
    const Sprite& s = make_sprite("glow", 60, 34, 30, 17, [](int, int x, int y) {
        int d = std::abs(x - 30) + std::abs(y - 17);
        return Rgba{Uint8(255 - d), Uint8(60 + 2 * d), Uint8(40 + x), Uint8(90 + 2 * d)};
    });
    for (Colour tint : {c_white, make_colour(255, 180, 120)})
        for (bool twice : {false, true}) {
            auto look = [&](int frame) {
                canvas->begin_frame(blue);
                canvas->sprite(s, 0, 130.5, 70.25, 4, 4, 0, tint, 0.95 - 0.1 * frame);
                if (twice) canvas->sprite(s, 0, 150, 80, 4, 4, 0, tint, 0.5 - 0.05 * frame);
                return grid(0, 0, 280, 160, 3);
            };
            std::vector<std::vector<Colour>> direct;
            for (int frame = 0; frame < 8; ++frame) {
                std::vector<Colour> got = look(frame);
                if (frame < 2) {
                    direct.push_back(got);
                    continue;
                }
                std::vector<Colour> again = look(frame % 2);
                for (std::size_t i = 0; i < again.size(); ++i)
                    ASSERT_TRUE(near(again[i], direct[std::size_t(frame % 2)][i], 2))
                        << "tint " << tint << (twice ? " twice" : "") << " frame " << frame << " probe " << i;
            }
        }
}

// More prepared copies than their budget holds, all drawn in every frame, then another set
// of them: the copies of the frame being drawn stay, older ones make room, and every frame
// looks like the first, drawn before any copy was made.
TEST_F(CanvasTest, PreparedCopiesBeyondTheirBudgetLookTheSame) {
    const Sprite& s = make_sprite("big", 480, 270, 0, 0, [](int, int x, int y) {
        return Rgba{Uint8(x / 2), Uint8(y), 120, Uint8(128 + (x + y) % 128)};
    });
    for (double from : {1.9, 1.7}) {
        std::vector<Colour> first;
        for (int frame = 0; frame < 5; ++frame) {
            canvas->begin_frame(blue);
            // 36 sizes of about 1.5 to 2.2 MB each: more than the 48 MB the copies may take.
            for (int i = 0; i < 36; ++i) {
                double k = from + 0.004 * i;
                canvas->sprite(s, 0, 3.5 * i, 0, k, k, 0, c_white, 0.9);
            }
            std::vector<Colour> got;
            for (int y = 5; y < 540; y += 37)
                for (int x = 5; x < 960; x += 41) got.push_back(canvas->pixel(x, y));
            if (frame == 0) first = got;
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(near(got[i], first[i], 2)) << "scale from " << from << " frame " << frame << " probe " << i;
        }
    }
}

// A picture whose file went away while the game ran is left out, the game draws on.
TEST_F(CanvasTest, APictureWhoseFileWentAwayIsLeftOut) {
    const Sprite& sq = white_square();
    // The file goes after loading but before the first draw, the moment when its pixels would be
    // read.
    fs::remove(tmp.path / "sprites" / "square_0.png");
    canvas->begin_frame(blue);
    canvas->sprite(sq, 0, 100, 100);
    // A scaled draw is tried as well as the plain one, and neither may leave a mark on the blue.
    canvas->sprite(sq, 0, 100, 100, 2, 2);
    EXPECT_TRUE(near(canvas->pixel(108, 108), blue, 0));
    EXPECT_TRUE(sq.solid_at(0, 3, 3));  // the mask was read at load
}

// Collision masks keep one bit a pixel: any alpha above 0 is solid, also across the ends
// of the words the bits are stored in.
TEST_F(CanvasTest, MaskIsSolidWhereverAlphaIsAboveZero) {
    // With 70 columns a row is longer than 64 bits; 63 and 64 sit on the two sides of that
    // boundary, 1 and 69 near the ends. Alpha 1 is the smallest value that must count as solid.
    const Sprite& s = make_sprite("dots", 70, 3, 0, 0, [](int, int x, int y) {
        return Rgba{255, 255, 255, Uint8(y == 1 && (x == 1 || x == 63 || x == 64 || x == 69) ? 1 : 0)};
    });
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 70; ++x)
            EXPECT_EQ(s.solid_at(0, x, y), y == 1 && (x == 1 || x == 63 || x == 64 || x == 69))
                << x << "," << y;
    EXPECT_EQ(s.bbox.left, 1);
    // The box is inclusive: right is the last solid column, 69, not the one after it.
    EXPECT_EQ(s.bbox.right, 69);
    EXPECT_EQ(s.bbox.top, 1);
    EXPECT_EQ(s.bbox.bottom, 1);
}

TEST_F(CanvasTest, PartsStretchAndCornerColours) {
    const Sprite& a = arrow();
    // The bottom-right quarter, its own top-left at (200, 200).
    canvas->sprite_part(a, 0, 10, 4, 10, 4, 200, 200);
    // The part covers x 200 to 209 and y 200 to 203. The arrow's origin of (0, 4) plays no role:
    // if it did, the part would sit 4 pixels higher and the probe at (205, 198) would be lit.
    EXPECT_TRUE(near(canvas->pixel(205, 202), green, 0));
    EXPECT_TRUE(near(canvas->pixel(211, 202), c_black, 0));
    EXPECT_TRUE(near(canvas->pixel(205, 198), c_black, 0));

    const Sprite& sq = make_sprite("centred", 16, 16, 8, 8, [](int, int, int) { return opaque_white; });
    // Stretching keeps the origin in proportion: (8, 8) of 16 x 16 becomes (32, 16) of 64 x 32, so
    // the picture covers x 268 to 331 and y 284 to 315.
    canvas->sprite_stretched(sq, 0, 300, 300, 64, 32);
    EXPECT_TRUE(near(canvas->pixel(330, 314), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(270, 286), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(334, 300), c_black, 0));
    EXPECT_TRUE(near(canvas->pixel(300, 318), c_black, 0));

    // The origin is not used here either: the part starts at (400, 100) and covers 64 x 64 pixels.
    // The corner colours go clockwise from the top left: red, green, blue, white. A channel
    // changes by about 4 per pixel, so the tolerance of 16 covers probes a pixel or two in from a
    // corner.
    canvas->sprite_general(sq, 0, 0, 0, 16, 16, 400, 100, 4, 4, 0, red, green, blue, c_white, 1);
    EXPECT_TRUE(near(canvas->pixel(401, 101), red, 16));
    EXPECT_TRUE(near(canvas->pixel(462, 101), green, 16));
    EXPECT_TRUE(near(canvas->pixel(462, 162), blue, 16));
    EXPECT_TRUE(near(canvas->pixel(401, 162), c_white, 16));

    // Turned a quarter counter-clockwise about (x, y): the part now rises above y.
    canvas->sprite_general(sq, 0, 0, 0, 16, 16, 600, 300, 4, 4, 90, c_white, c_white, c_white, c_white, 1);
    // The turned part covers x 600 to 663 and y 236 to 299, so the same column is white above the
    // anchor and black below it.
    EXPECT_TRUE(near(canvas->pixel(630, 270), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(630, 330), c_black, 0));
}

TEST_F(CanvasTest, RectColourBlendsAcrossTheRectangle) {
    // The colours go clockwise from the top left, so red first and last makes the left edge red,
    // and the two blues the right edge. Half way across, each channel is 127.5.
    canvas->rect_colour(0, 0, 200, 100, red, blue, blue, red);
    EXPECT_TRUE(near(canvas->pixel(100, 50), make_colour(128, 0, 128), 6));
    EXPECT_TRUE(near(canvas->pixel(1, 50), red, 6));
    EXPECT_TRUE(near(canvas->pixel(198, 50), blue, 6));
    // Vertical: top colours c1, c2 and bottom colours c4, c3.
    canvas->rect_colour(300, 0, 400, 200, green, green, red, red);
    EXPECT_TRUE(near(canvas->pixel(350, 100), make_colour(128, 128, 0), 6));
    EXPECT_TRUE(near(canvas->pixel(350, 1), green, 6));
}

TEST_F(CanvasTest, AdditiveBlendBrightensAndNormalRestores) {
    const Sprite& sq = white_square();
    canvas->begin_frame(make_colour(100, 100, 100));
    // The mode must hold for sprites, the disc and filled shapes alike. The square adds (100, 50,
    // 0) to a grey of 100 and gives (200, 150, 100).
    canvas->set_blend(Blend::add);
    canvas->sprite(sq, 0, 0, 0, 1, 1, 0, make_colour(100, 50, 0));
    canvas->sprite(canvas->disc_sprite(), 0, 200, 200, 1, 1, 0, make_colour(50, 50, 50), 1);
    canvas->set_colour(make_colour(0, 0, 100));
    canvas->rect(300, 0, 320, 20);
    EXPECT_TRUE(near(canvas->pixel(8, 8), make_colour(200, 150, 100), 1));
    EXPECT_TRUE(near(canvas->pixel(200, 200), make_colour(150, 150, 150), 1));
    EXPECT_TRUE(near(canvas->pixel(200, 240), make_colour(100, 100, 100), 0));  // outside the disc
    EXPECT_TRUE(near(canvas->pixel(310, 10), make_colour(100, 100, 200), 1));

    // Drawn again at the same place, the opaque square now replaces what is there. Were the mode
    // still additive, the red channel would rise to 255 instead of falling to 100.
    canvas->set_blend(Blend::normal);
    canvas->sprite(sq, 0, 0, 0, 1, 1, 0, make_colour(100, 50, 0));
    EXPECT_TRUE(near(canvas->pixel(8, 8), make_colour(100, 50, 0), 1));
}

TEST_F(CanvasTest, ShapesCoverWhatTheyShould) {
    // In the view case the world x of 100 to 120 appears at 50 to 70, so 60 is lit and 110 dark;
    // screen space ignores the view and swaps the two. These cases stand last, so the shapes
    // before them do not depend on begin_frame resetting the view.
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        std::vector<std::pair<int, int>> lit, dark;
    } cases[] = {
        {"filled rect", [](Canvas& c) { c.rect(100, 100, 200, 150); }, {{150, 125}, {101, 101}}, {{202, 125}, {150, 152}}},
        {"outlined rect", [](Canvas& c) { c.rect(100, 100, 200, 150, true); }, {{100, 125}, {150, 100}, {199, 125}, {150, 149}}, {{150, 125}, {102, 125}}},
        {"wide line", [](Canvas& c) { c.line(100, 100, 300, 100, 6); }, {{200, 98}, {200, 101}}, {{200, 105}, {305, 100}}},
        {"thin line", [](Canvas& c) { c.line(100, 100, 300, 300); }, {{200, 200}}, {{200, 210}}},
        {"filled circle", [](Canvas& c) { c.circle(200, 200, 40); }, {{200, 200}, {230, 200}, {200, 168}}, {{245, 200}, {232, 232}}},
        {"outlined circle", [](Canvas& c) { c.circle(200, 200, 40, true); }, {{240, 200}, {200, 240}, {160, 200}}, {{200, 200}, {230, 200}, {245, 200}}},
        {"view offset", [](Canvas& c) { c.set_view(50, 0); c.rect(100, 100, 120, 120); }, {{60, 110}}, {{110, 110}}},
        {"screen space", [](Canvas& c) { c.set_view(50, 0); c.set_screen_space(true); c.rect(100, 100, 120, 120); }, {{110, 110}}, {{60, 110}}},
    };
    for (const Case& c : cases) {
        canvas->begin_frame(c_black);
        canvas->set_colour(yellow);
        c.draw(*canvas);
        // One-pixel outlines may land a pixel either way of the ideal edge.
        auto lit_near = [&](int x, int y) {
            // A lit probe passes if any pixel of the 3 x 3 block around it has the colour. Dark
            // probes are checked at the exact pixel, so they have to keep clear of the edges.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (near(canvas->pixel(x + dx, y + dy), yellow, 8)) return true;
            return false;
        };
        for (auto [x, y] : c.lit) EXPECT_TRUE(lit_near(x, y)) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_TRUE(near(canvas->pixel(x, y), c_black, 8)) << c.name << " at " << x << "," << y;
    }
}

TEST_F(CanvasTest, SpriteFontMeasuresTrimmedGlyphsAndWraps) {
    const Font& f = strip_font();
    canvas->set_font(&f);
    // A width of -1 means no wrapping. "WW WW" measures 14 + 4 + 14 = 32, which fits 40 but breaks
    // at 20 into two lines of 14. "i i" is exactly 10 wide and still fits a limit of 10, so "i i i
    // i" takes two lines. An empty text is one line high.
    struct Case {
        const char* text;
        double width;
        double want_w, want_h;
    } cases[] = {
        {"iW", -1, 3 + 7, 10},  // trimmed glyph plus one pixel each
        {"i i", -1, 3 + 4 + 3, 10},  // the blank space: a third of the frame plus one
        {"", -1, 0, 10},
        {"WW\ni", -1, 14, 20},
        {"WW WW", 20, 14, 20},  // wraps at the space
        {"WW WW", 40, 32, 10},  // fits
        {"WWWW", 10, 28, 10},   // one word wider than the width keeps its line
        {"i i i i", 10, 10, 20},
    };
    for (const Case& c : cases) {
        const rt::TextStyle style{.font = &f, .width = c.width};
        EXPECT_EQ(canvas->string_width(c.text, style), c.want_w) << c.text << " width " << c.width;
        EXPECT_EQ(canvas->string_height(c.text, style), c.want_h) << c.text << " width " << c.width;
    }
    // The sep value replaces the line height of 10 rather than adding to it: two lines of 30 make
    // 60.
    EXPECT_EQ(canvas->string_height("WW\ni", {.font = &f, .sep = 30}), 60);
    // The widest line counts, 14 for "WW", and a negative scale still gives a positive width.
    EXPECT_EQ(canvas->string_width("WW\ni", {.font = &f, .xscale = -2}), 28);  // scaled, mirrored

    canvas->text(100, 100, "WW WW", {.font = &f, .colour = green, .width = 20});
    EXPECT_TRUE(near(canvas->pixel(102, 105), green, 0));   // first line
    EXPECT_TRUE(near(canvas->pixel(102, 115), green, 0));   // the wrapped word below it
    EXPECT_TRUE(near(canvas->pixel(115, 105), c_black, 0)); // nothing after the first word

    auto fixed = Font::from_sprite(assets.sprite("strip"), 32, false, 1);
    canvas->set_font(fixed.get());
    // Three characters of 9 pixels each, the blank one included.
    EXPECT_EQ(canvas->string_width("iW "), 27);
    // The font is a local of this test while the canvas belongs to the fixture and lives longer,
    // so the canvas lets go of the pointer first.
    canvas->set_font(nullptr);
}

TEST_F(CanvasTest, TextAlignsEachLineAndKeepsTheStateColour) {
    canvas->set_font(&strip_font());
    // "WW" is 14 wide and 10 high. Centred on 400 it starts at 393, right-aligned at 386; in the
    // middle of 300 it covers y 295 to 304, at the bottom 290 to 299. In the last case the 'i', 3
    // wide, is centred by itself and not under the start of the first line.
    struct Case {
        HAlign h;
        VAlign v;
        const char* text;
        std::vector<std::pair<int, int>> lit, dark;
    } cases[] = {
        {HAlign::left, VAlign::top, "WW", {{402, 305}, {411, 309}}, {{398, 305}, {414, 305}, {402, 311}}},
        {HAlign::centre, VAlign::top, "WW", {{395, 305}, {404, 305}}, {{391, 305}, {408, 305}}},
        {HAlign::right, VAlign::top, "WW", {{388, 305}, {397, 305}}, {{384, 305}, {401, 305}}},
        {HAlign::left, VAlign::middle, "WW", {{402, 297}, {402, 303}}, {{402, 293}, {402, 306}}},
        {HAlign::left, VAlign::bottom, "WW", {{402, 292}, {402, 299}}, {{402, 288}, {402, 301}}},
        {HAlign::centre, VAlign::top, "WW\ni", {{395, 305}, {399, 315}}, {{396, 315}, {402, 315}}},
    };
    for (const Case& c : cases) {
        canvas->begin_frame(c_black);
        canvas->set_halign(c.h);
        canvas->set_valign(c.v);
        canvas->set_colour(yellow);
        // No style is passed, so font, alignment and colour all come from the state set above.
        canvas->text(400, 300, c.text);
        for (auto [x, y] : c.lit) EXPECT_TRUE(near(canvas->pixel(x, y), yellow, 0)) << c.text << " at " << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_TRUE(near(canvas->pixel(x, y), c_black, 0)) << c.text << " at " << x << "," << y;
    }
    EXPECT_EQ(canvas->state().halign, HAlign::centre);  // the state stays as the last drawer left it
}

TEST_F(CanvasTest, TextGradientRunsFromGlyphTopToBottomAndTurnsAsABlock) {
    canvas->set_font(&strip_font());
    const Font* f = &strip_font();
    canvas->text(100, 100, "W", {.font = f, .colour = red, .gradient = blue, .xscale = 4, .yscale = 4});
    // At scale 4 the glyph runs from y 100 to 139, so 101 is nearly pure red, 138 nearly pure
    // blue, and 142 already below it.
    EXPECT_TRUE(near(canvas->pixel(110, 101), red, 16));
    EXPECT_TRUE(near(canvas->pixel(110, 138), blue, 16));
    EXPECT_TRUE(near(canvas->pixel(110, 120), make_colour(128, 0, 128), 16));
    EXPECT_TRUE(near(canvas->pixel(110, 142), c_black, 0));

    // Two lines: each line's glyphs run the whole gradient again.
    canvas->text(300, 100, "W\nW",
                 {.font = f, .colour = red, .gradient = blue, .xscale = 2, .yscale = 2, .sep = 20});
    // The separation is scaled with the text: 20 * 2 puts the second line at y 140. A line is only
    // 20 pixels high there, so the colour moves by about 13 per pixel and the tolerance has to be
    // wider than above.
    EXPECT_TRUE(near(canvas->pixel(305, 140), red, 30));
    EXPECT_TRUE(near(canvas->pixel(305, 159), blue, 30));

    // A quarter turn counter-clockwise about (x, y): the text rises from the anchor.
    canvas->text(600, 300, "W", {.font = f, .colour = yellow, .xscale = 2, .yscale = 2, .angle = 90});
    // The glyph's height now runs to the right, x 600 to 619, and its width upwards from y 300.
    // The dark probes lie just below and just left of the anchor.
    EXPECT_TRUE(near(canvas->pixel(610, 294), yellow, 8));
    EXPECT_TRUE(near(canvas->pixel(605, 305), c_black, 0));
    EXPECT_TRUE(near(canvas->pixel(594, 294), c_black, 0));
}

TEST_F(CanvasTest, AtlasFontPlacesGlyphsByOffsetAndAdvance) {
    // The two opaque blocks, columns 0 to 3 and 8 to 13, are the glyphs of 'A' and 'B' in the
    // atlas. A glyph line gives the character code, x, y, width and height in the atlas, then the
    // x and y offsets and the advance.
    write_png(tmp.path / "fonts/f.png", 16, 8, [](int x, int) { return (x < 4 || (x >= 8 && x < 14)) ? opaque_white : clear_px; });
    write_text(tmp.path / "fonts/f.fnt",
               "line_height 10\nglyph 32 0 0 0 0 0 0 3\nglyph 65 0 0 4 8 0 1 5\nglyph 66 8 0 6 8 1 0 7\n");
    auto f = Font::load(canvas->renderer(), tmp.path / "fonts/f.png", tmp.path / "fonts/f.fnt");
    canvas->set_font(f.get());
    // The advances add up as 5 + 7 + 3 + 5 = 20.
    EXPECT_EQ(canvas->string_width("AB A"), 20);
    EXPECT_EQ(canvas->string_width("A?"), 5);  // a character the font lacks takes no room
    canvas->set_colour(c_white);
    // 'A' covers x 100 to 103 from y 101. The pen moves on by 5 and the offset of 'B' adds 1, so
    // 'B' covers x 106 to 111 and y 100 to 107; (111, 107) is its last pixel.
    canvas->text(100, 100, "AB");
    EXPECT_TRUE(near(canvas->pixel(102, 101), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(102, 100), c_black, 0));  // A sits one pixel down
    EXPECT_TRUE(near(canvas->pixel(105, 104), c_black, 0));  // B starts at 5 + 1
    EXPECT_TRUE(near(canvas->pixel(107, 100), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(111, 107), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(112, 104), c_black, 0));
    // The canvas must drop the local font before it is destroyed, and this also sets up the case
    // without a font, where text measures 0.
    canvas->set_font(nullptr);
    canvas->text(200, 200, "no font: nothing drawn");
    EXPECT_EQ(canvas->string_width("abc"), 0);
}

TEST_F(CanvasTest, SavePngWritesTheFrame) {
    canvas->begin_frame(blue);
    canvas->set_colour(red);
    canvas->rect(10, 10, 50, 50);
    const fs::path shot = tmp.path / "shot.png";
    ASSERT_TRUE(canvas->save_png(shot.string()));
    // Converting to RGBA32 fixes the byte order, so the lambda below can read r, g and b directly
    // whatever format the PNG was loaded in.
    SurfacePtr back(SDL_ConvertSurfaceFormat(IMG_Load(shot.string().c_str()), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->w, view_width);
    EXPECT_EQ(back->h, view_height);
    auto at = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(back->pixels) + y * back->pitch + x * 4;
        return make_colour(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(100, 100), blue);
    // A missing folder is not created; the failure comes back as false rather than as an
    // exception.
    EXPECT_FALSE(canvas->save_png((tmp.path / "no/such/dir/shot.png").string()));
}

TEST(AssetsLoad, WithoutARendererKeepsMasksMetricsAndPaths) {
    TempDir tmp;
    const fs::path& d = tmp.path;
    // The manifest mixes in a comment, a blank line and one line ending in a carriage return,
    // which must all be accepted.
    write_text(d / "manifest.txt",
               "# baked\n\nsprite blob 2 4.5 3 precise\r\nsprite plate 1 0 0 box\nfont f\n"
               "sound hit sounds/hit.wav\nrig zombie rigs/zombie.rig\n");
    // The block moves one column to the right in the second frame: columns 2 to 5, then 3 to 6, in
    // rows 1 to 4 both times.
    for (int f = 0; f < 2; ++f)
        write_png(d / ("sprites/blob_" + std::to_string(f) + ".png"), 10, 8,
                  [f](int x, int y) { return (x >= 2 + f && x < 6 + f && y >= 1 && y < 5) ? opaque_white : clear_px; });
    write_png(d / "sprites/plate_0.png", 6, 6, [](int, int) { return clear_px; });
    write_png(d / "fonts/f.png", 8, 8, [](int, int) { return opaque_white; });
    write_text(d / "fonts/f.fnt", "line_height 9\nglyph 65 0 0 4 8 0 0 5\n");
    write_text(d / "sounds/hit.wav", "x");
    write_text(d / "rigs/zombie.rig", "x");

    Assets a;
    // With no renderer, masks, boxes and font metrics are still read, but the frames get no
    // texture.
    a.load(d, nullptr, nullptr);
    const Sprite& blob = a.sprite("blob");
    EXPECT_EQ(blob.frame_count(), 2);
    EXPECT_EQ(blob.xorigin, 4.5);
    EXPECT_EQ(blob.frames[0].texture, nullptr);
    EXPECT_EQ(blob.bbox.left, 2);
    // The box is the union of both frames, 2 to 5 and 3 to 6, hence 2 to 6 inclusive.
    EXPECT_EQ(blob.bbox.right, 6);
    EXPECT_EQ(blob.bbox.top, 1);
    EXPECT_EQ(blob.bbox.bottom, 4);
    // Masks are kept per frame: column 6 is solid in the second frame only, although the shared
    // box includes it.
    EXPECT_TRUE(blob.solid_at(1, 6, 2));
    EXPECT_FALSE(blob.solid_at(0, 6, 2));
    EXPECT_TRUE(a.sprite("plate").solid_at(0, 5, 5));  // a box mask ignores transparency
    EXPECT_EQ(a.font("f").line_height(), 9);
    EXPECT_EQ(a.font("f").advance('A'), 5);
    EXPECT_EQ(a.rig_path("zombie"), d / "rigs/zombie.rig");
    EXPECT_EQ(a.sound_path("hit"), d / "sounds/hit.wav");
    // find_sprite answers null for an unknown name, whereas the direct lookups below throw.
    EXPECT_EQ(a.find_sprite("nothing"), nullptr);
    EXPECT_THROW(a.sprite("nothing"), UnknownName);
    EXPECT_THROW(a.font("nothing"), UnknownName);
    EXPECT_THROW(a.rig_path("nothing"), UnknownName);
}

TEST(AssetsLoad, BrokenFoldersNameTheFileToBlame) {
    using Setup = std::function<void(const fs::path&)>;
    // Returns a function that writes the picture once it is given a folder, so the table can
    // describe files before any scratch folder exists.
    auto png = [](const char* rel, int w, int h) {
        return [=](const fs::path& d) { write_png(d / rel, w, h, [](int, int) { return opaque_white; }); };
    };
    auto both = [](Setup a, Setup b) { return [=](const fs::path& d) { a(d), b(d); }; };
    auto text = [](const char* rel, const char* t) { return [=](const fs::path& d) { write_text(d / rel, t); }; };
    Setup atlas = png("fonts/f.png", 8, 8);
    struct Case {
        const char* manifest;  // null: no manifest at all
        Setup files;
        const char* blame;
    } cases[] = {
        {nullptr, {}, "manifest.txt"},
        {"sprite ghost 2 0 0 bbox", png("sprites/ghost_0.png", 8, 8), "ghost_1.png"},
        {"sprite ghost 1 0 0 bbox", text("sprites/ghost_0.png", "not a png"), "ghost_0.png"},
        {"sprite ghost 2 0 0 bbox", both(png("sprites/ghost_0.png", 8, 8), png("sprites/ghost_1.png", 4, 8)), "ghost_1.png"},
        {"sprite ghost 1 0 0", {}, "manifest.txt line 1"},
        {"\nsprite ghost x 0 0 bbox", {}, "manifest.txt line 2"},
        {"sprite ghost 1 0 zero bbox", {}, "manifest.txt line 1"},
        {"sprite ghost 1 0 0 round", {}, "round"},
        {"sprite  ghost 1 0 0 bbox", {}, "manifest.txt line 1"},
        {"music theme music/theme.ogg", {}, "manifest.txt line 1"},
        {"font f", atlas, "f.fnt"},
        {"font f", text("fonts/f.fnt", "line_height 9\n"), "f.png"},
        {"font f", both(atlas, text("fonts/f.fnt", "line_height 9\nglyph 65 0 0 4\n")), "f.fnt line 2"},
        {"font f", both(atlas, text("fonts/f.fnt", "line_height 9\nglyph 65 6 0 4 8 0 0 5\n")), "f.fnt line 2"},
        {"font f", both(atlas, text("fonts/f.fnt", "glyph 65 0 0 4 8 0 0 5\n")), "f.fnt"},
        {"sound hit sounds/hit.wav", {}, "sounds/hit.wav"},
        {"rig zombie rigs/zombie.rig", {}, "rigs/zombie.rig"},
    };
    for (const Case& c : cases) {
        // The folder is made anew and removed for each case, so files of one case cannot supply
        // what another is meant to lack.
        TempDir tmp;
        if (c.manifest) write_text(tmp.path / "manifest.txt", c.manifest);
        // Cases without extra files hold an empty function, and calling that would throw
        // std::bad_function_call.
        if (c.files) c.files(tmp.path);
        Assets a;
        try {
            a.load(tmp.path, nullptr, nullptr);
            // Reached only if load returned, which is the failure here. ADD_FAILURE notes it and
            // lets the remaining cases run.
            ADD_FAILURE() << "loaded: " << (c.manifest ? c.manifest : "(no manifest)");
        } catch (const AssetError& e) {
            // The blame text needs only to occur somewhere in the message, so the wording around
            // it may change.
            EXPECT_NE(std::string(e.what()).find(c.blame), std::string::npos)
                << "message '" << e.what() << "' does not name " << c.blame;
        }
    }
}

}  // namespace
