// The test scene drawn headless and read back pixel by pixel at the places it puts things:
// each check reads a pixel that comes out wrong when its drawing feature breaks (tint,
// alpha, rotation, gradients, wrapped gradient text, additive particles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/game.h"
#include "scene/test_scene.h"
#include "support/test_game.h"

namespace {

using namespace testscene;
using rt::Colour;

::testing::AssertionResult near(Colour got, Colour want, int tol) {
    int d = std::max({std::abs(rt::colour_red(got) - rt::colour_red(want)),
                      std::abs(rt::colour_green(got) - rt::colour_green(want)),
                      std::abs(rt::colour_blue(got) - rt::colour_blue(want))});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << rt::colour_red(got) << "," << rt::colour_green(got) << ","
           << rt::colour_blue(got) << ") want (" << rt::colour_red(want) << ","
           << rt::colour_green(want) << "," << rt::colour_blue(want) << ")";
}

// Source over the background, channel by channel.
Colour over_background(Colour c, double alpha) {
    auto mix = [&](int s, int d) { return int(std::lround(s * alpha + d * (1 - alpha))); };
    return rt::make_colour(mix(rt::colour_red(c), rt::colour_red(background)),
                           mix(rt::colour_green(c), rt::colour_green(background)),
                           mix(rt::colour_blue(c), rt::colour_blue(background)));
}

bool is_background(Colour c) { return near(c, background, 8); }

// The scene two steps after its start, drawn once and shared: every test only reads it.
class TestScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing_support::TempDir;
        rt::GameOptions o;
        o.offscreen = true;
        o.asset_dir = SHAMBLER_ASSET_DIR;
        o.save_dir = dir_->path();
        o.seed = 11;
        game_ = new rt::Game(o);
        add_test_scene(*game_);
        game_->start_room(room_name);
        game_->step();
        game_->step();
    }
    static void TearDownTestSuite() {
        delete game_;
        delete dir_;
    }

    static Colour px(double x, double y) { return game_->canvas()->pixel(int(x), int(y)); }
    // The glyph pixels (anything off the background) in [x1, x2) x [y1, y2).
    static int ink(double x1, double y1, double x2, double y2) {
        int n = 0;
        for (int y = int(y1); y < int(y2); ++y)
            for (int x = int(x1); x < int(x2); ++x) n += !is_background(px(x, y));
        return n;
    }

    static testing_support::TempDir* dir_;
    static rt::Game* game_;
};

testing_support::TempDir* TestScene::dir_ = nullptr;
rt::Game* TestScene::game_ = nullptr;

TEST_F(TestScene, BackgroundLayerFillsTheView) {
    EXPECT_TRUE(near(px(4, 4), background, 0));
    EXPECT_TRUE(near(px(955, 535), background, 0));
}

TEST_F(TestScene, SquaresShowTheirTintAndAlphaOverTheBackground) {
    for (const SquareSpot& s : squares) {
        Colour want = over_background(s.tint, s.alpha);
        // The far corner as well as the middle: the square is drawn at its scale.
        EXPECT_TRUE(near(px(s.x + square_size / 2, s.y + square_size / 2), want, 2))
            << "square at " << s.x;
        EXPECT_TRUE(near(px(s.x + square_size - 3, s.y + square_size - 3), want, 2))
            << "square at " << s.x;
    }
}

TEST_F(TestScene, TurnedArrowReachesWhereTheUprightOneLeavesBackground) {
    // Down and left of the centre lies the turned arrow's shaft, but only air below the
    // upright arrow's shaft.
    const double dx = -21, dy = 21;
    ASSERT_EQ(arrows[0].angle, 0);
    ASSERT_EQ(arrows[1].angle, 45);
    Colour upright = px(arrows[0].x + dx, arrows[0].y + dy);
    Colour turned = px(arrows[1].x + dx, arrows[1].y + dy);
    EXPECT_TRUE(is_background(upright));
    EXPECT_GT(rt::colour_red(turned), 200) << "the arrow's yellow, not the background";
    EXPECT_GT(rt::colour_green(turned), 140);
}

TEST_F(TestScene, GradientRunsFromItsLeftToItsRightColour) {
    const GradientSpot& g = gradient;
    double y = (g.y1 + g.y2) / 2;
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        double x = g.x1 + 1 + t * (g.x2 - g.x1 - 3);
        EXPECT_TRUE(near(px(x, y), rt::merge_colour(g.left, g.right, t), 5)) << "at " << t;
    }
    EXPECT_TRUE(is_background(px(g.x2 + 2, y)));
}

TEST_F(TestScene, TextWrapsOntoASecondLineAndStaysWithinItsWidth) {
    const TextSpot& t = wrapped_text;
    double lh = game_->assets().font(font_name).line_height();
    EXPECT_GT(ink(t.x, t.y, t.x + t.width, t.y + lh), 200) << "first line";
    EXPECT_GT(ink(t.x, t.y + lh, t.x + t.width, t.y + 2 * lh), 200) << "second line";
    EXPECT_EQ(ink(t.x, t.y + 2 * lh, t.x + t.width, t.y + 3 * lh), 0) << "no third line";
    EXPECT_EQ(ink(t.x + t.width + 4, t.y, rt::view_width, t.y + 2 * lh), 0) << "past the width";
}

TEST_F(TestScene, TextShadesFromItsTopToItsBottomColour) {
    // The white glyph fill takes the top colour (much green) at its top rows and the
    // bottom colour (little green) at its bottom rows.
    const TextSpot& t = wrapped_text;
    double lh = game_->assets().font(font_name).line_height();
    std::vector<double> green;  // mean green of the fill per row that has any
    for (int y = int(t.y); y < int(t.y + lh); ++y) {
        int n = 0;
        double sum = 0;
        for (int x = int(t.x); x < int(t.x + t.width); ++x) {
            Colour c = px(x, y);
            if (rt::colour_red(c) > 200) ++n, sum += rt::colour_green(c);
        }
        if (n >= 4) green.push_back(sum / n);
    }
    ASSERT_GE(green.size(), 10u);
    EXPECT_GT(green.front(), green.back() + 80);
}

TEST_F(TestScene, AdditiveBurstBrightensTheBackgroundAndLeavesItsBlue) {
    // The sparks hold no blue: added onto the background they raise red and green only,
    // where a plain blend would have darkened the blue.
    Colour centre = px(burst_x, burst_y);
    EXPECT_GT(rt::colour_red(centre), rt::colour_red(background) + 100);
    EXPECT_GT(rt::colour_green(centre), rt::colour_green(background) + 30);
    for (int oy = -8; oy <= 8; oy += 4)
        for (int ox = -8; ox <= 8; ox += 4) {
            Colour c = px(burst_x + ox, burst_y + oy);
            EXPECT_GE(rt::colour_red(c), rt::colour_red(background));
            EXPECT_GE(rt::colour_green(c), rt::colour_green(background));
            EXPECT_NEAR(rt::colour_blue(c), rt::colour_blue(background), 1)
                << "at " << ox << "," << oy;
        }
    EXPECT_TRUE(near(px(burst_x + 150, burst_y), background, 0)) << "the burst stays local";
}

}  // namespace
