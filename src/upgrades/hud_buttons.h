// The four slide-out HUD buttons (`wysuwanyguzik`): each slides one panel out and holds the
// game paused while it is open. One base runs the shared step from a row of the member table;
// `umobj` and `umobj2` add the affordability halo over their tree's prices, `aktywum` the
// countdown dials of the running abilities and the red-gene count, `menuobj` its hold on the
// main room. Panels are created and looked up by name, so one whose type is not in the game
// yet is simply not made.
#pragma once
#include <array>
#include <span>

#include "core/object.h"

namespace shambler {

/// A coordinate test of a member row: the button's x or y against a value.
struct AxisTest {
    enum Axis { x, y } axis;
    enum Cmp { lt, le, gt, ge } cmp;
    double value;
    bool holds(double bx, double by) const;
};

/// What a slide-out button differs in.
struct ToggleTraits {
    const char* panel;       // the panel type it opens
    const char* sprite;      // its icon
    double frame;            // the frame of its icon
    double scale;            // its normal x and y scale
    double squash;           // added to x, taken from y while pressed
    double create_x;         // its create sets x (y stays the creator's)
    double rest_x, rest_y, open_x, open_y;
    AxisTest::Axis slide;    // the axis it slides along
    double open_step;        // the slide per opening step; closing goes back by as much
    AxisTest open_end, rest_end, opens_when, closes_when, panel_when;
    double panel_dx, panel_dy;   // the panel is made at (x + dx, y + dy)
    double panel_x;              // or at this x when above 0 (the trees keep their own x)
    bool switch_off_at_rest;     // the panel goes only in a closed step begun at rest
    std::span<const char* const> hidden_by;
    double arrow_dx, arrow_dy, arrow_angle;  // the arrow at (x + dx·s, y + dy·s), s = strzlicz1
};

/// The shared rotating ring around affordable buttons and nodes (`pierscienanim`).
struct Ring {
    double rotator = 0, animspr = 0, animtime = 0;
    void advance();
    void draw(rt::Canvas& c, const rt::Sprite& s, double x, double y, double scale,
              rt::Colour colour) const;
    /// The three rings of a halo or a tutorial target, at scales s, s + 0.01 and s + 0.03.
    void draw_three(rt::Canvas& c, const rt::Sprite& s, double x, double y, double scale,
                    rt::Colour colour) const;
    void describe(rt::Fields& f);
};

struct SlideButton : HudToggle {
    double strzlicz1 = 0, strzlicz2 = 0;
    double pressed = 0;

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    virtual const ToggleTraits& traits() const = 0;

protected:
    /// True when the button is shown and takes touches.
    bool shown() const { return image_alpha > 0; }
    /// The member's extra draw over the button and its arrow.
    virtual void draw_extra() {}
    /// The member's extra step after the shared one.
    virtual void step_extra() {}
    void snap_to(double px, double py);
    rt::Instance* panel() const;

private:
    void touch();
    void open_step();
    void closed_step();
};

/// A tree button: its halo turns green while some node of its tree is affordable.
struct TreeButton : SlideButton {
    double zakm = 0;
    Ring ring;
    void create() override;

protected:
    void step_extra() override;
    void draw_extra() override;
    void describe_prices(rt::Fields& f, const char* prefix);
    virtual int tree() const = 0;
    std::array<double, 12> prices_{};
};

/// Opens the "ABILITIES" tree.
struct umobj : TreeButton {
    const ToggleTraits& traits() const override;
    void describe(rt::Fields& f) override;

protected:
    int tree() const override { return 0; }
};

/// Opens the "PRODUCTION" tree.
struct umobj2 : TreeButton {
    const ToggleTraits& traits() const override;
    void describe(rt::Fields& f) override;

protected:
    int tree() const override { return 1; }
};

/// Opens the menu panel; in the main room it holds the menu open for good.
struct menuobj : SlideButton {
    void step() override;
    void draw() override;
    const ToggleTraits& traits() const override;
};

/// Opens the abilities panel; shows the ability dials and the red genes.
struct aktywum : SlideButton {
    double licznik1 = 0, licznik2 = 0, licznik3 = 0, licznik4 = 0, licznik5 = 0, licznik6 = 0;
    double timer1 = 30, timer2 = 30, timer3 = 30;
    const ToggleTraits& traits() const override;
    void describe(rt::Fields& f) override;

protected:
    void step_extra() override;
    void draw_extra() override;
};

/// A count drawn over a button's top right, yellow fading to red (red genes, ability prices).
void draw_gene_count(rt::Canvas& c, const Global& g, double x, double y, double n);

/// Registers the four buttons (run priority −1: right after the pause release).
void register_hud_buttons(rt::TypeRegistry& t);

}  // namespace shambler
