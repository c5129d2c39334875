// Feedback that every part of the game uses: number popups, full-screen flashes, the two
// sprite fonts, drop shadows and the short number form.
#pragma once
#include <string>
#include <utility>

#include "core/object.h"

namespace shambler {

/// A value shortened by its suffix: (1500) gives (1.5, "K"); below 1000 it stays as it is.
std::pair<double, const char*> skrotliczby(double v);
/// A number as popups show it: integral values plainly, others with two decimals.
std::string number_text(double v);
/// skrotliczby in number text: 1500 gives "1.50K".
std::string short_text(double v);

/// What all popups share: a value and a text drawn centred in `global.fontalt1`.
struct Popup : Obj {
    rt::Value value = 0.0;
    double rozm1 = 1, rozm2 = 1, col1 = 255, angle = 0;
    void draw() override;
    void describe(rt::Fields& f) override;

protected:
    virtual std::string text() const;
    virtual rt::Colour colour() const { return rt::Colour(col1); }
    virtual double text_angle() const { return angle; }
};

/// Health lost: rises, sinks in depth, gone after 52 steps.
struct punktacja1 : Popup {
    double life = 0.2;
    void create() override;
    void step() override;

protected:
    std::string text() const override { return "-" + short_text(real()); }
    double real() const { return rt::is_real(value) ? std::get<double>(value) : 0; }
};

/// Brains lost to the bat boss's swoop: falls.
struct punktacja2 : punktacja1 {
    void create() override;
};

/// A caption or message (or a number), tilted, fading over 56 steps.
struct punktacja3 : Popup {
    double life = 1, odchyl = 0, colord = 65535;
    void create() override;
    void step() override;
    void describe(rt::Fields& f) override;

protected:
    std::string text() const override;
    rt::Colour colour() const override { return rt::Colour(colord); }
    double text_angle() const override { return odchyl; }
};

/// Health drained by a status.
struct punktacja4 : Popup {
    void create() override;
    void step() override;

protected:
    std::string text() const override;
};

/// Brains lost, beside the brains counter.
struct punktacja5 : punktacja1 {
    void create() override;
    void step() override;
};

/// Health healed: moves in its direction of motion.
struct punktacja6 : punktacja4 {
    void create() override;
};

/// The full-screen flash: white (an enemy dies, the shield is hit) or red (the zombie hurts).
struct zaslonaobjw : Obj {
    void create() override;
    void step() override;
};
struct zaslonaobjr : zaslonaobjw {
    void create() override;
};

/// Makes the two sprite fonts and clears the pause at room start.
struct punktacjaster : Obj {
    void create() override;
    void draw() override {}
};

/// Drop shadows: the caller's sprite blended black at an offset, then the caller itself.
void shadow(rt::Instance& self);
void shadow2(rt::Instance& self);
void shadow3(rt::Instance& self);

}  // namespace shambler
