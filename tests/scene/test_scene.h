// The runtime's test scene: a room of its own ("testscene") that puts every kind of drawing
// on one dark screen (tinted, translucent and turned sprites, a gradient rectangle, wrapped
// gradient text in the sprite font, labels in the atlas fonts and an additive particle
// burst), for pixel tests and for a screenshot checked by eye. Where things stand is data
// here, so that the tests read the pixels at the places the scene puts them.
#pragma once
#include <array>

#include "platform/game.h"
#include "platform/value.h"

namespace testscene {

/// The room the scene lives in.
inline constexpr const char* room_name = "testscene";
/// The name of the sprite font the scene builds from fontalt1spr.
inline constexpr const char* font_name = "testscenefont";

/// The colour of the background layer every other test pixel is compared with.
inline constexpr rt::Colour background = rt::make_colour(22, 24, 44);

/// A white testsquarespr (origin top-left) drawn with a tint and an alpha.
struct SquareSpot {
    double x, y;
    rt::Colour tint;
    double alpha;
};
/// The squares' scale, and the side each covers from its corner.
inline constexpr double square_scale = 2;
inline constexpr double square_size = 32 * square_scale;
/// Three tints at full alpha, then white at falling alphas.
inline constexpr std::array<SquareSpot, 6> squares{{
    {40, 70, rt::make_colour(255, 0, 0), 1},
    {124, 70, rt::make_colour(40, 200, 90), 1},
    {208, 70, rt::make_colour(60, 120, 255), 1},
    {292, 70, rt::c_white, 0.75},
    {376, 70, rt::c_white, 0.5},
    {460, 70, rt::c_white, 0.25},
}};

/// A testarrowspr (origin at its centre, pointing right) turned by an angle.
struct ArrowSpot {
    double x, y, angle;
};
/// Every arrow's scale.
inline constexpr double arrow_scale = 3;
/// Upright, then turned 45 degrees (the pair the tests compare), then 90 and 180 for the eye.
inline constexpr std::array<ArrowSpot, 4> arrows{{
    {100, 250, 0},
    {230, 250, 45},
    {360, 250, 90},
    {490, 250, 180},
}};

/// A horizontal gradient rectangle, left colour to right colour.
struct GradientSpot {
    double x1, y1, x2, y2;
    rt::Colour left, right;
};
/// Red at the left end, blue at the right.
inline constexpr GradientSpot gradient{40, 400, 440, 450, rt::make_colour(255, 0, 0),
                                       rt::make_colour(0, 0, 255)};

/// Text in the sprite font, wrapped at a width, shaded from a top to a bottom colour.
struct TextSpot {
    double x, y, width;
    rt::Colour top, bottom;
    const char* text;
};
/// Too wide for its width on one line: it wraps onto exactly two.
inline constexpr TextSpot wrapped_text{560, 190, 330, rt::make_colour(255, 235, 60),
                                       rt::make_colour(235, 40, 30),
                                       "Shambling along the lanes"};

/// The particle burst: discs added onto the background around one point.
inline constexpr double burst_x = 760, burst_y = 430;
inline constexpr int burst_count = 60;

/// Registers the scene's object types, its sprite font and the room.
void add_test_scene(rt::Game& game);

}  // namespace testscene
