// The two skill trees: the tall panels "ABILITIES" and "PRODUCTION" that slide in with their
// HUD button and scroll under the finger (drag and flick), and the 19 nodes (`wezelum`) that
// sell the next level of one `global` field for brains. One node type, told once, reads its
// row of the node table; the three price formulas and the card's short number form live here
// too, since the HUD buttons' halo asks the same prices.
#pragma once
#include <span>
#include <string>

#include "core/object.h"
#include "upgrades/hud_buttons.h"

namespace shambler {

/// `kosztumciala`: the price of an ABILITIES level L with the node's constants a and b.
double kosztumciala(double level, double a, double b);
/// `kosztumplucia`: the price of a "Spit DMG" level L.
double kosztumplucia(double level);
/// `kosztumprod`: the price of a PRODUCTION level L with factor f in slot k.
double kosztumprod(double level, double f, int slot);
/// The production a PRODUCTION node of slot k yields at level L.
double umprod_of(double level, int slot);

/// The card's short form of a number: below 1000 in full, above it the quotient cut to its
/// first three characters with its suffix (15876 gives "15.K").
std::string card_text(double v);

enum class PriceKind { ciala, plucia, prod };

/// One node of a tree, as the node table gives it.
struct NodeRow {
    const char* object;
    int tree;                  // 0 ABILITIES, 1 PRODUCTION
    int slot;
    double Global::* level;
    const char* title;
    const char* description = nullptr;  // ABILITIES only; PRODUCTION shows its production
    std::string (*effect)(double level) = nullptr;  // the effect line, or null
    PriceKind kind;
    double a, b = 0;           // kosztumciala's constants, or kosztumprod's factor in a
    double dx = 32;            // x from the panel's x
};

/// The rows of one tree (0 ABILITIES, 1 PRODUCTION), in slot order.
std::span<const NodeRow> tree_nodes(int tree);
/// The price a node asks at its level now; infinite when it sells no more levels.
double node_price(const NodeRow& r, const Global& g);

/// What a tree panel differs in.
struct TreeTraits {
    const char* button;
    const char* title;
    double title_scale;
    double yscale;
    double cury;            // the drag base at creation
    double top, bottom;     // the y range while scrolling (bottom is the lowest y)
    bool release_needs_drag;
    int tree;
    const char* sprite;
};

/// A tree panel (`informacjaguzik`, `informacjaguzik2`).
struct TreePanel : Obj {
    double pressed = 0, cury = 0, curmy = 0, spr1 = 0, a = 0, firsty = 0, secondy = 0;
    double musem = 0, kier = 0, porusz = 0.02;

    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    virtual const TreeTraits& traits() const = 0;

private:
    double clamp_y(double v) const;
    bool in_range() const;
    void touch();
    void glide();
    bool settled_ = false;  // the follow of the button is over
};

struct informacjaguzik : TreePanel {
    const TreeTraits& traits() const override;
};
struct informacjaguzik2 : TreePanel {
    const TreeTraits& traits() const override;
};

/// A skill node (`wezelum`): its icon, its card and the purchase on a release over it.
struct SkillNode : Obj {
    double kosztum = 0, umprod = 0, pressed = 0;
    std::string liczkoszt, mno, umprod1, mno1;
    Ring ring;

    void create() override;
    void end_step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    virtual const NodeRow& row() const = 0;

    /// `kupnoum`: buys the next level when the brains cover its price, priced afresh.
    void kupnoum();

private:
    void compute();
    void kartaum();
};

/// Registers the two panels and the 19 nodes.
void register_skill_trees(rt::TypeRegistry& t);

}  // namespace shambler
