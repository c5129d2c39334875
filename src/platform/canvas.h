// The drawing surface every draw handler paints on: sprites, shapes and text in the
// 960 x 540 view, onto SDL's renderer in a window or an offscreen surface headless.
// The drawing state (colour, alpha, font, alignment, blend) is game-wide and persists
// between draws until someone changes it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sprite.h"
#include "platform/value.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace rt {

class Font;

inline constexpr int view_width = 960;
inline constexpr int view_height = 540;

enum class Blend { normal, add };
enum class HAlign { left, centre, right };
enum class VAlign { top, middle, bottom };

/// The game-wide drawing state that a draw handler may set and that stays set.
struct DrawState {
    Colour colour = c_white;
    double alpha = 1;
    const Font* font = nullptr;
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
};

/// Everything about how a text is drawn, set by name where it is drawn:
///     c.text(x, y, "Level Cleared", {.font = f, .halign = HAlign::centre, .colour = c_yellow,
///                                    .gradient = c_green, .xscale = 2, .yscale = 2});
/// Unset fields keep the plain defaults below, not the game-wide drawing state.
struct TextStyle {
    const Font* font = nullptr;       // none: the text draws nothing and measures 0
    HAlign halign = HAlign::left;     // per line
    VAlign valign = VAlign::top;      // of the whole block
    Colour colour = c_white;          // the top of each line when there is a gradient
    std::optional<Colour> gradient{}; // the bottom of each line: a top-to-bottom gradient
    double alpha = 1;
    double xscale = 1, yscale = 1;    // negative mirrors
    double angle = 0;                 // degrees counter-clockwise, the block about (x, y)
    double width = -1;                // above 0: wrap at spaces to this width (unscaled)
    double sep = -1;                  // distance of lines; -1: the font's own line height
};

class Canvas {
public:
    /// Draws through an existing renderer (the window's, or a software one).
    explicit Canvas(SDL_Renderer* renderer);
    /// A headless canvas drawing into its own 960 x 540 offscreen surface.
    static std::unique_ptr<Canvas> offscreen();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const;

    // Frame
    /// Starts a frame: clears to the colour and resets the view offset.
    void begin_frame(Colour clear = c_black);
    /// Ends a frame: what was drawn is sent to the renderer (draws are held until then, and
    /// until a frame is saved or read).
    void end_frame();
    /// A room begins: prepared copies it draws stay while it lasts.
    void begin_room();
    /// Lets go the prepared copies that the room has not drawn (some seconds into a room).
    void forget_copies_of_other_rooms();
    /// Writes the current frame as a PNG; false (with a message on stderr) when it cannot.
    bool save_png(const std::string& path) const;
    /// Reads one pixel of the current frame as a colour (tests).
    Colour pixel(int x, int y) const;
    /// View space draws are shifted by minus the view position; screen space is not.
    void set_view(double x, double y);
    void set_screen_space(bool on);
    /// While disabled every draw call does nothing (the state still changes): a headless run
    /// skips the pixels of frames that nobody looks at.
    void set_enabled(bool on);
    bool enabled() const;
    /// Pixels written by sprite and shape draws since the count was last reset, each draw
    /// counted by the box it covers in the view, a copy at its own size by the parts of it
    /// that show (benchmarks compare it with the view's size).
    double pixels_written() const;
    void reset_pixels_written();

    // State
    DrawState& state();
    void set_colour(Colour c);
    void set_alpha(double a);
    void set_blend(Blend b);
    void set_font(const Font* f);
    void set_halign(HAlign h);
    void set_valign(VAlign v);

    // Sprites (frame wraps; negative scales mirror; angle in degrees, counter-clockwise)
    void sprite(const Sprite& s, double frame, double x, double y, double xscale = 1,
                double yscale = 1, double angle = 0, Colour blend = c_white, double alpha = 1);
    /// The part (left, top, w, h) of a frame, placed with its top-left at (x, y).
    void sprite_part(const Sprite& s, double frame, int left, int top, int w, int h, double x,
                     double y, double xscale = 1, double yscale = 1, Colour blend = c_white,
                     double alpha = 1);
    /// A frame stretched so that its box fills w x h from (x, y) minus the scaled origin.
    void sprite_stretched(const Sprite& s, double frame, double x, double y, double w, double h,
                          Colour blend = c_white, double alpha = 1);
    /// A part of a frame with a colour at each corner (top-left, top-right, bottom-right,
    /// bottom-left), scale and angle about (x, y).
    void sprite_general(const Sprite& s, double frame, int left, int top, int w, int h, double x,
                        double y, double xscale, double yscale, double angle, Colour c1, Colour c2,
                        Colour c3, Colour c4, double alpha);

    // Shapes in the current colour and alpha
    void rect(double x1, double y1, double x2, double y2, bool outline = false);
    /// A rectangle with a colour per corner (top-left, top-right, bottom-right, bottom-left).
    void rect_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2, Colour c3,
                     Colour c4, bool outline = false);
    void line(double x1, double y1, double x2, double y2, double width = 1);
    void circle(double x, double y, double r, bool outline = false);

    // Text. '\n' breaks a line; alignment applies per line; see TextStyle.
    /// Draws a text as the style says.
    void text(double x, double y, std::string_view s, const TextStyle& style);
    /// Draws a text in the game-wide font, alignment, colour and alpha.
    void text(double x, double y, std::string_view s);
    /// The game-wide text state as a style, to draw or measure with a change or two.
    TextStyle text_style() const;
    /// The size of a text as the style lays it out: the widest line and the lines' total
    /// height, times the scales (the angle aside). 0 with no font.
    double string_width(std::string_view s, const TextStyle& style) const;
    double string_height(std::string_view s, const TextStyle& style) const;
    /// The same in the game-wide state.
    double string_width(std::string_view s) const;
    double string_height(std::string_view s) const;

    // Additions
    /// The blend mode set by set_blend.
    Blend blend() const;
    /// While on, every text drawn (pixels or not) is kept until the next frame begins, so a
    /// test can ask what the player reads on screen; off in play.
    void set_text_record(bool on);
    /// The texts drawn since the frame began, in drawing order (recording on).
    const std::vector<std::string>& texts_drawn() const;
    /// A 64 x 64 white anti-aliased disc with its origin at the centre, for particles.
    const Sprite& disc_sprite() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
