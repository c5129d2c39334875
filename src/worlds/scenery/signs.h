// The level signs: a board in the upper right of the view with the world's name and the
// level's number within its world. It stands until the zombie walks, then drifts off with the
// scenery. `infoobj1` serves the Sewers, the Road and the City, `infoobj2` the Laboratory; the
// level controllers create them by name.
#pragma once
#include <memory>
#include <string>

#include "core/object.h"
#include "platform/room.h"

namespace shambler {

/// The text of the sign of level room n (1 to 24): "Sewers LVL 1" .. "City LVL 6".
std::string sign_text(int level);

/// What a world's sign differs in: its board frame, text and speed.
struct SignLook {
    double frame;
    const char* font;        // an ordinary font's name; null: the sprite font fontalt2
    rt::Colour colour;
    double text_dx, text_dy;
    double wrap;
    double slow;             // speed −m / slow up to momentum 12
    double fast;             // speed above momentum 12
    bool stands;             // still while the momentum is 0 or below
};

/// The sign look of a world, 0 Sewers to 3 City.
const SignLook& sign_look(int world);

/// The shared sign: board, text and drift.
struct Sign : Obj {
    double wysw = 0;          // the City sign's flickering lamps: 0 dark, 1 lit
    std::string tekst;        // the text it shows

    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    /// The board's text, by the world's look.
    void draw_text();
    /// The world whose look the sign takes.
    virtual int world() const = 0;
    /// The drift speed for momentum m.
    double drift(double m) const;
    int world_ = 0;
};

/// The sign of the Sewers, the Road and the City.
struct infoobj1 : Sign {
    ~infoobj1() override;
    void create() override;
    void step() override;
    void draw() override;

protected:
    int world() const override;

private:
    // The Sewers board hangs on the far wall, behind the pipes and cables under the vault;
    // its text stays in front of them, drawn by this at the depth the sign was created with.
    struct Lettering : rt::DepthDrawable {
        infoobj1& sign;
        double depth;
        Lettering(infoobj1& s, double d) : sign(s), depth(d) {}
        double draw_depth() const override { return depth; }
        void draw_at_depth(rt::Canvas& c) override;
    };
    std::unique_ptr<Lettering> lettering_;
};

/// The sign of the Laboratory: it moves in its begin step, with the floor strips.
struct infoobj2 : Sign {
    void create() override;
    void begin_step() override;
    void step() override;

protected:
    int world() const override { return 1; }
};

}  // namespace shambler
