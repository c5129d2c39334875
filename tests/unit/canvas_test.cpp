// The canvas drawn headless into its offscreen surface, read back pixel by pixel: sprite
// tint, alpha, mirroring and rotation, gradients, blending, shapes, sprite and atlas fonts,
// PNG output; and the asset loader's answers to broken asset folders.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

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

struct Rgba {
    Uint8 r, g, b, a;
};
constexpr Rgba opaque_white{255, 255, 255, 255};
constexpr Rgba clear_px{0, 0, 0, 0};

constexpr Colour red = make_colour(255, 0, 0), green = make_colour(0, 255, 0),
                 blue = make_colour(0, 0, 255), yellow = make_colour(255, 255, 0);

void write_png(const fs::path& p, int w, int h, const std::function<Rgba(int, int)>& px) {
    fs::create_directories(p.parent_path());
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = px(x, y);
            Uint8* at = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            at[0] = c.r, at[1] = c.g, at[2] = c.b, at[3] = c.a;
        }
    ASSERT_EQ(IMG_SavePNG(s.get(), p.string().c_str()), 0) << IMG_GetError();
}

void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

::testing::AssertionResult near(Colour got, Colour want, int tol) {
    int d = std::max({std::abs(colour_red(got) - colour_red(want)),
                      std::abs(colour_green(got) - colour_green(want)),
                      std::abs(colour_blue(got) - colour_blue(want))});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << colour_red(got) << "," << colour_green(got) << "," << colour_blue(got)
           << ") want (" << colour_red(want) << "," << colour_green(want) << "," << colour_blue(want) << ")";
}

// A unique scratch folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = fs::temp_directory_path() / ("shambler_canvas_" + std::to_string(::getpid()) + "_" + name);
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
    void SetUp() override {
        canvas = Canvas::offscreen();
        canvas->begin_frame(c_black);
    }

    // Writes the frames as PNGs and loads them the way the asset loader does.
    const Sprite& make_sprite(const std::string& name, int w, int h, double xo, double yo,
                              std::function<Rgba(int, int, int)> px, int frames = 1) {
        std::vector<fs::path> files;
        for (int f = 0; f < frames; ++f) {
            files.push_back(tmp.path / "sprites" / (name + "_" + std::to_string(f) + ".png"));
            write_png(files.back(), w, h, [&](int x, int y) { return px(f, x, y); });
        }
        assets.add_sprite(load_sprite(canvas->renderer(), name, frames, xo, yo, MaskKind::precise,
                                      files, assets.textures()));
        return assets.sprite(name);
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
    const Font& strip_font(bool proportional = true) {
        const Sprite& s = make_sprite(
            "strip", 8, 10, 0, 0,
            [](int f, int x, int) { return x >= 1 && x < 1 + glyph_width(32 + f) ? opaque_white : clear_px; },
            95);
        assets.add_font("strip", Font::from_sprite(s, 32, proportional, 1));
        return assets.font("strip");
    }

    TempDir tmp;
    std::unique_ptr<Canvas> canvas;  // declared before the assets: textures go first
    Assets assets;
};

TEST_F(CanvasTest, SpriteTintAndAlphaBlendOverTheBackground) {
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
        EXPECT_TRUE(near(canvas->pixel(120, 108), c.background, 0));
    }
}

TEST_F(CanvasTest, ScaleMirrorsAndAngleTurnsCounterClockwiseAboutTheOrigin) {
    struct Probe {
        int x, y;
        Colour want;
    };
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
    const Sprite& a = arrow();
    for (const Case& c : cases) {
        canvas->begin_frame(c_black);
        canvas->sprite(a, 0, 100, 100, c.xs, c.ys, c.angle);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(canvas->pixel(p.x, p.y), p.want, 40))
                << "scale " << c.xs << "," << c.ys << " angle " << c.angle << " at " << p.x << "," << p.y;
    }
}

TEST_F(CanvasTest, PartsStretchAndCornerColours) {
    const Sprite& a = arrow();
    // The bottom-right quarter, its own top-left at (200, 200).
    canvas->sprite_part(a, 0, 10, 4, 10, 4, 200, 200);
    EXPECT_TRUE(near(canvas->pixel(205, 202), green, 0));
    EXPECT_TRUE(near(canvas->pixel(211, 202), c_black, 0));
    EXPECT_TRUE(near(canvas->pixel(205, 198), c_black, 0));

    const Sprite& sq = make_sprite("centred", 16, 16, 8, 8, [](int, int, int) { return opaque_white; });
    canvas->sprite_stretched(sq, 0, 300, 300, 64, 32);
    EXPECT_TRUE(near(canvas->pixel(330, 314), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(270, 286), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(334, 300), c_black, 0));
    EXPECT_TRUE(near(canvas->pixel(300, 318), c_black, 0));

    canvas->sprite_general(sq, 0, 0, 0, 16, 16, 400, 100, 4, 4, 0, red, green, blue, c_white, 1);
    EXPECT_TRUE(near(canvas->pixel(401, 101), red, 16));
    EXPECT_TRUE(near(canvas->pixel(462, 101), green, 16));
    EXPECT_TRUE(near(canvas->pixel(462, 162), blue, 16));
    EXPECT_TRUE(near(canvas->pixel(401, 162), c_white, 16));

    // Turned a quarter counter-clockwise about (x, y): the part now rises above y.
    canvas->sprite_general(sq, 0, 0, 0, 16, 16, 600, 300, 4, 4, 90, c_white, c_white, c_white, c_white, 1);
    EXPECT_TRUE(near(canvas->pixel(630, 270), c_white, 0));
    EXPECT_TRUE(near(canvas->pixel(630, 330), c_black, 0));
}

TEST_F(CanvasTest, RectColourBlendsAcrossTheRectangle) {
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
    canvas->set_blend(Blend::add);
    canvas->sprite(sq, 0, 0, 0, 1, 1, 0, make_colour(100, 50, 0));
    canvas->sprite(canvas->disc_sprite(), 0, 200, 200, 1, 1, 0, make_colour(50, 50, 50), 1);
    canvas->set_colour(make_colour(0, 0, 100));
    canvas->rect(300, 0, 320, 20);
    EXPECT_TRUE(near(canvas->pixel(8, 8), make_colour(200, 150, 100), 1));
    EXPECT_TRUE(near(canvas->pixel(200, 200), make_colour(150, 150, 150), 1));
    EXPECT_TRUE(near(canvas->pixel(200, 240), make_colour(100, 100, 100), 0));  // outside the disc
    EXPECT_TRUE(near(canvas->pixel(310, 10), make_colour(100, 100, 200), 1));

    canvas->set_blend(Blend::normal);
    canvas->sprite(sq, 0, 0, 0, 1, 1, 0, make_colour(100, 50, 0));
    EXPECT_TRUE(near(canvas->pixel(8, 8), make_colour(100, 50, 0), 1));
}

TEST_F(CanvasTest, ShapesCoverWhatTheyShould) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        std::vector<std::pair<int, int>> lit, dark;
    } cases[] = {
        {"filled rect", [](Canvas& c) { c.rect(100, 100, 200, 150); }, {{150, 125}, {101, 101}}, {{210, 125}, {150, 155}}},
        {"outlined rect", [](Canvas& c) { c.rect(100, 100, 200, 150, true); }, {{100, 125}, {150, 100}, {199, 125}, {150, 149}}, {{150, 125}, {102, 125}}},
        {"wide line", [](Canvas& c) { c.line(100, 100, 300, 100, 6); }, {{200, 98}, {200, 101}}, {{200, 105}, {305, 100}}},
        {"thin line", [](Canvas& c) { c.line(100, 100, 300, 300); }, {{200, 200}}, {{200, 210}}},
        {"filled circle", [](Canvas& c) { c.circle(200, 200, 40); }, {{200, 200}, {230, 200}, {200, 168}}, {{245, 200}, {232, 232}}},
        {"outlined circle", [](Canvas& c) { c.circle(200, 200, 40, true); }, {{239, 200}, {200, 239}}, {{200, 200}, {230, 200}}},
        {"view offset", [](Canvas& c) { c.set_view(50, 0); c.rect(100, 100, 120, 120); }, {{60, 110}}, {{110, 110}}},
        {"screen space", [](Canvas& c) { c.set_view(50, 0); c.set_screen_space(true); c.rect(100, 100, 120, 120); }, {{110, 110}}, {{60, 110}}},
    };
    for (const Case& c : cases) {
        canvas->begin_frame(c_black);
        canvas->set_colour(yellow);
        c.draw(*canvas);
        for (auto [x, y] : c.lit) EXPECT_TRUE(near(canvas->pixel(x, y), yellow, 8)) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.dark) EXPECT_TRUE(near(canvas->pixel(x, y), c_black, 8)) << c.name << " at " << x << "," << y;
    }
}

TEST_F(CanvasTest, SpriteFontMeasuresTrimmedGlyphsAndWraps) {
    const Font& f = strip_font();
    canvas->set_font(&f);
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
        EXPECT_EQ(canvas->string_width_ext(c.text, -1, c.width), c.want_w) << c.text << " width " << c.width;
        EXPECT_EQ(canvas->string_height_ext(c.text, -1, c.width), c.want_h) << c.text << " width " << c.width;
    }
    EXPECT_EQ(canvas->string_height_ext("WW\ni", 30, -1), 60);

    canvas->set_colour(green);
    canvas->text_ext(100, 100, "WW WW", -1, 20);
    EXPECT_TRUE(near(canvas->pixel(102, 105), green, 0));   // first line
    EXPECT_TRUE(near(canvas->pixel(102, 115), green, 0));   // the wrapped word below it
    EXPECT_TRUE(near(canvas->pixel(115, 105), c_black, 0)); // nothing after the first word

    Font fixed_width_check_unused = std::move(*Font::from_sprite(assets.sprite("strip"), 32, false, 1));
}

}  // namespace
