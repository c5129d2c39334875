/*
 * Prices, shows and sells the upgrade nodes of two scrolling tree panels, driven by one constant
 * table. A panel follows its button up the screen, then scrolls by drag or flick, and creates
 * those nodes of its tree that are missing. A node takes its place from the panel, works out its
 * price anew from its level, sells on a tap and removes itself once the panel is gone. Levels live
 * in `global`, so nodes can be dropped and made again without losing progress. The HUD tree
 * buttons read the same table and `node_price`, which keeps their halo in step with the cards.
 */
#include "upgrades/skill_trees.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/feedback.h"
#include "core/umsterownik.h"
#include "platform/font.h"

namespace shambler {

namespace {

std::string nt(double v) { return number_text(v); }

// The spit's cooldown in seconds at a Spit Cooldown level, never below 0. From level 24 the
// spit is ready at once and the node sells no more.
double cooldown_seconds(double level) { return std::max(0.0, (480 - 20 * level) / 60); }
bool cooldown_sold_out(double level) { return cooldown_seconds(level) == 0; }

// The effect lines show the value at the current level and at the next, here 2% a level: level 3
// gives 6% and 8%.
std::string skin_line(double l) {
    return "  Current " + nt(2 * l) + "%" + "    Next  " + nt(2 * (l + 1)) + "%";
}
std::string dna_line(double l) {
    return "  Current " + nt(max_hp(l)) + "  Next  " + nt(max_hp(l + 1));
}
std::string blood_line(double l) {
    return "  Current " + nt(l) + "/" + nt(l / 10) + "    Next " + nt(l + 1) + "/" +
           nt((l + 1) / 10);
}
// Must agree with the `spitdmg` formula in `kupnoum`, or the card would show another value than
// the one stored. Level 2 gives 110, then 160.
std::string spit_line(double l) {
    return "  Current " + nt(70 + 10 * l * l) + "  Next  " + nt(70 + 10 * (l + 1) * (l + 1));
}
std::string cooldown_line(double l) {
    return "Current " + nt(cooldown_seconds(l)) + "      Next " + nt(cooldown_seconds(l + 1));
}

using G = Global;
using K = PriceKind;

// The node table: the seven ABILITIES nodes, then the twelve PRODUCTION nodes.
const NodeRow nodes[19] = {
    {.object = "wirmobj", .tree = 0, .slot = 0, .level = &G::wirmpoz,
     .title = "Wirus Mutation", .description = "All Production Multiplier",
     .kind = K::ciala, .a = 1.5, .b = 7, .dx = 40},
    {.object = "skinhobj", .tree = 0, .slot = 1, .level = &G::skinhpoz, .title = "Harder Skin",
     .description = "Take Less Damage", .effect = skin_line, .kind = K::ciala, .a = 2, .b = 8,
     .dx = 32},
    {.object = "muscsobj", .tree = 0, .slot = 2, .level = &G::muscspoz,
     .title = "Muscular Superfibre", .description = "Faster movement/Production Multiplier",
     .kind = K::ciala, .a = 2.5, .b = 9},
    {.object = "dnarobj", .tree = 0, .slot = 3, .level = &G::dnarpoz, .title = "DNA Resequence",
     .description = "HP Upgrade", .effect = dna_line, .kind = K::ciala, .a = 3, .b = 10,
     .dx = 32},
    {.object = "bloodcobj", .tree = 0, .slot = 4, .level = &G::bloodcpoz,
     .title = "Blood Cells Mitozis", .description = "Health Regen", .effect = blood_line,
     .kind = K::ciala, .a = 3.5, .b = 11},
    {.object = "spitstrobj", .tree = 0, .slot = 5, .level = &G::spitstr, .title = "Spit DMG",
     .description = "DMG dealth by spit", .effect = spit_line, .kind = K::plucia, .a = 0},
    {.object = "spittimerobj", .tree = 0, .slot = 6, .level = &G::spittimer,
     .title = "Spit Cooldown", .description = "Faster spit cooldown with every lvl",
     .effect = cooldown_line, .kind = K::ciala, .a = 7.5, .b = 11},
    {.object = "basiceatobj", .tree = 1, .slot = 0, .level = &G::basice, .title = "Basic Eat",
     .kind = K::prod, .a = 1.24},
    {.object = "advanceeatobj", .tree = 1, .slot = 1, .level = &G::advance,
     .title = "Advance Eat", .kind = K::prod, .a = 1.25},
    {.object = "hardertobj", .tree = 1, .slot = 2, .level = &G::hardert,
     .title = "Harder Teeth", .kind = K::prod, .a = 1.26},
    {.object = "jawstrobj", .tree = 1, .slot = 3, .level = &G::jawstr, .title = "Jaw Strength",
     .kind = K::prod, .a = 1.27},
    {.object = "biteupgobj", .tree = 1, .slot = 4, .level = &G::biteupg,
     .title = "Bite Upgrade", .kind = K::prod, .a = 1.28},
    {.object = "digestupgobj", .tree = 1, .slot = 5, .level = &G::digestupg,
     .title = "Digest Upgrade", .kind = K::prod, .a = 1.29},
    {.object = "fastdigestobj", .tree = 1, .slot = 6, .level = &G::fastdigest,
     .title = "Fast Digest", .kind = K::prod, .a = 1.31},
    {.object = "digestacidupobj", .tree = 1, .slot = 7, .level = &G::digestacidup,
     .title = "Digest Acid Upgrade", .kind = K::prod, .a = 1.32},
    {.object = "polymertobj", .tree = 1, .slot = 8, .level = &G::polymert,
     .title = "Polymer Teeth", .kind = K::prod, .a = 1.33},
    {.object = "bactsymbobj", .tree = 1, .slot = 9, .level = &G::bactsymb,
     .title = "Bacteriofag Symbiosis", .kind = K::prod, .a = 1.34},
    {.object = "unstablemobj", .tree = 1, .slot = 10, .level = &G::unstablem,
     .title = "Unstable Mutation", .kind = K::prod, .a = 1.35},
    {.object = "nemezisobj", .tree = 1, .slot = 11, .level = &G::nemezis, .title = "NEMESIS",
     .kind = K::prod, .a = 1.36},
};

// The two tree panels.
const TreeTraits abilities_tree{
    .button = "umobj", .title = "ABILITIES", .title_scale = 1.1, .yscale = 1.5, .cury = 160,
    .top = 200, .bottom = -980, .release_needs_drag = false, .tree = 0,
    .sprite = "drzewoumspr"};
// `bottom` is what brings the last node into view: slot 11 lies 95 + 200 * 11 = 2295 below the
// panel, so at -1960 it stands at y 335. More nodes need a lower `bottom`.
const TreeTraits production_tree{
    .button = "umobj2", .title = "PRODUCTION", .title_scale = 1, .yscale = 1.4, .cury = 320,
    .top = 200, .bottom = -1960, .release_needs_drag = true, .tree = 1,
    .sprite = "drzewoprodspr"};

// The card's suffix table, tried from the bottom; each test that holds replaces the last.
struct CardSuffix {
    // Both the limit and the divisor. The rows must rise, because the last one passed wins.
    double above;
    const char* name;
};
constexpr CardSuffix card_suffixes[] = {{1e3, "K"},   {1e6, "M"},   {1e9, "B"},
                                        {1e12, "T"},  {1e15, "Qa"}, {1e18, "Qi"},
                                        {1e21, "Sx"}, {1e24, "Sp"}, {1e27, "Oc"}};

std::pair<std::string, std::string> card_parts(double v) {
    if (v < 1000) return {number_text(v), ""};
    double q = v;
    const char* suffix = "";
    for (const auto& s : card_suffixes)
        if (v > s.above) q = v / s.above, suffix = s.name;
    return {number_text(q).substr(0, 3), suffix};
}

}  // namespace

// Squaring the whole product makes the price climb steeply: with a = 1.5 and b = 7, level 1 costs
// 10.5 * 10.5 = 110.25 and level 2 already about 495,000. Level 0 would cost nothing.
double kosztumciala(double l, double a, double b) {
    double base = std::pow(l, 3 + l / 30) * l * l * a * (b * l);
    return base * base;
}

// The second term is 6l squared and leads at low levels: level 1 gives about 3.9 + 36. The power
// overtakes it later, with about 3724 against 1296 at level 6. The row's `a` plays no part in this
// kind.
double kosztumplucia(double l) { return std::pow(15.5, l / 2) + (l + 5 * l) * (l + 5 * l); }

// Each slot multiplies the price by 100, but the output in `umprod_of` only by 10. At level 1,
// slot 0 with f = 1.24 costs 1.5376 and slot 1 with f = 1.25 costs 156.25.
double kosztumprod(double l, double f, int slot) {
    return std::pow(l, 3 + l / 80) * (f * l) * (f * l) * std::pow(100.0, slot);
}

double umprod_of(double level, int slot) { return production_base(level) * std::pow(10.0, slot); }

std::string card_text(double v) {
    auto [q, suffix] = card_parts(v);
    return q + suffix;
}

// Splits the table by position, not by the row's `tree`: rows 0 to 6, then 7 to 18. A new row
// means changing these counts, the array size and the sequence length in `register_skill_trees`
// together.
std::span<const NodeRow> tree_nodes(int tree) {
    return tree == 0 ? std::span(nodes, 7) : std::span(nodes + 7, 12);
}

double node_price(const NodeRow& r, const Global& g) {
    double l = g.*r.level;
    switch (r.kind) {
        case K::ciala:
            // The cooldown row is recognised by its level member. An infinite price is above any
            // finite `pieniadze`, so the halo and the purchase refuse a sold-out node without a
            // test of their own.
            if (r.level == &G::spittimer && cooldown_sold_out(l))
                return std::numeric_limits<double>::infinity();
            return kosztumciala(l, r.a, r.b);
        case K::plucia: return kosztumplucia(l);
        case K::prod: return kosztumprod(l, r.a, r.slot);
    }
    return 0;
}

// ---- tree panels ----

void TreePanel::create() {
    const TreeTraits& t = traits();
    sprite_index = &spr(t.sprite);
    image_speed = 0;
    depth = -9998;
    image_xscale = 1.4;
    image_yscale = t.yscale;
    cury = t.cury;
}

double TreePanel::clamp_y(double v) const {
    return std::clamp(v, traits().bottom, traits().top);
}

// Both ends count as inside, so a panel clamped to an edge can still be moved. Outside the range,
// drag and glide both refuse to act.
bool TreePanel::in_range() const { return y >= traits().bottom && y <= traits().top; }

void TreePanel::touch() {
    double y0 = pointer_y(0);
    for (int p = 0; p <= 3; ++p) {
        if (pointer_pressed(p)) {
            // A press anywhere ends a running glide and starts a new measurement; a drag begins
            // only when the press is over the panel.
            kier = 0;
            spr1 = 1;
            a = 0;
            porusz = 0.02;
            firsty = y0;
            if (over(p)) {
                curmy = y0;
                pressed = 1;
            }
        }
        if (pointer_released(p)) {
            secondy = y0;
            spr1 = 0;
            if (over(p) && (!traits().release_needs_drag || pressed == 1)) {
                pressed = 0;
                // The next drag starts from where the panel was left.
                cury = y;
            }
        }
    }
}

void TreePanel::glide() {
    if (!in_range()) return;
    if (((musem > 0 && kier == 1) || (musem < 0 && kier == 2)) && spr1 == 0) {
        cury = y;
        // `porusz` grows by a fifth each step, so the moves shrink. A flick of 60 held for 6 steps
        // first moves the panel 60 / (4 + 0.02), about 14.9; after 60 moves `porusz` has passed
        // 1000 and the glide ends.
        if (porusz < 1000) {
            y += musem / (a / 1.5 + porusz);
            porusz *= 1.2;
        } else {
            kier = 0;
            // This value is what keeps the glide ended: `step` sets `musem` and `kier` again from
            // the same press and release, until the next press puts `porusz` back to 0.02.
            porusz = 1000;
            musem = 0;
        }
    }
    y = clamp_y(y);
}

void TreePanel::step() {
    const TreeTraits& t = traits();
    touch();
    const rt::Instance* button = first_named(game(), t.button);
    // Without its button the panel behaves as if the button were fully open.
    double by = button ? button->y : 40;
    if (by > 40) {
        // The button's last stop before 40 is y 120, which puts the panel at 200, exactly its
        // `top`.
        y = by + 80;
    } else {
        // A panel made while its button was still low ends its follow below the range.
        if (!settled_) {
            y = clamp_y(y);
            settled_ = true;
        }
        // `cury` is the panel's y kept from before the drag and `curmy` the pointer's y at the
        // press, so the panel moves by as much as the pointer has.
        if (pressed == 1 && in_range()) y = clamp_y(cury - curmy + pointer_y(0));
    }
    image_alpha = 1;
    // Nodes destroy themselves with their panel, so a new panel has to make them again; the name
    // test prevents duplicates. The position given is provisional, since `end_step` sets the real
    // one.
    for (const NodeRow& r : tree_nodes(t.tree))
        if (!first_named(game(), r.object))
            game().room().create(game().types().get(r.object), x, y, depth);
    // `a` counts the steps a press is held. A release at another height after fewer than 20 steps
    // is a flick, signed by its direction; after a slower one the panel stays where the drag put
    // it.
    if (spr1 == 1) a += 1;
    if (firsty != secondy && spr1 == 0 && a < 20) {
        musem = secondy - firsty;
        kier = secondy > firsty ? 1 : 2;
    } else {
        musem = 0;
    }
    glide();
}

void TreePanel::draw() {
    const TreeTraits& t = traits();
    draw_self();
    auto& c = canvas();
    c.set_font(global.fontalt1);
    c.set_halign(rt::HAlign::centre);
    c.text(x + 320, y - 90, t.title,
           {.font = global.fontalt1, .halign = rt::HAlign::centre, .colour = rt::c_lime,
            .gradient = rt::c_yellow, .xscale = t.title_scale, .yscale = t.title_scale});
}

void TreePanel::describe(rt::Fields& f) {
    f("pressed", pressed);
    f("cury", cury);
    f("curmy", curmy);
    f("spr1", spr1);
    f("a", a);
    f("firsty", firsty);
    f("secondy", secondy);
    f("musem", musem);
    f("kier", kier);
    f("porusz", porusz);
}

const TreeTraits& informacjaguzik::traits() const { return abilities_tree; }
const TreeTraits& informacjaguzik2::traits() const { return production_tree; }

// ---- skill nodes ----

void SkillNode::create() {
    sprite_index = &spr("ikonyumspr");
    image_speed = 0;
    // Production icons fill frames 0 to 11 and ability icons 12 to 18, so slot 6 of the abilities
    // uses frame 18.
    image_index = row().tree == 1 ? row().slot : 12 + row().slot;
    depth = -9999;
}

void SkillNode::compute() {
    const NodeRow& r = row();
    if (r.tree == 1) {
        umprod = umprod_of(global.*r.level, r.slot);
        std::tie(umprod1, mno1) = card_parts(umprod);
    }
    kosztum = node_price(r, global);
    // Caught before `card_parts`, which would divide infinity and still add a suffix.
    if (std::isinf(kosztum)) {
        liczkoszt = "MAX";  // sold out: no level left to sell
        mno.clear();
    } else {
        std::tie(liczkoszt, mno) = card_parts(kosztum);
    }
}

void SkillNode::kupnoum() {
    const NodeRow& r = row();
    // Priced again right before the test, so the sum checked and taken belongs to the current
    // level even when several purchases follow in one step.
    compute();
    if (global.pieniadze < kosztum) return;
    global.pieniadze -= kosztum;
    global.*r.level += 1;
    // The damage is stored, so each level bought has to refresh it: level 3 gives 70 + 3 * 30 =
    // 160.
    if (r.level == &G::spitstr) global.spitdmg = 70 + global.spitstr * (10 * global.spitstr);
    compute();
}

void SkillNode::end_step() {
    const NodeRow& r = row();
    ring.advance();
    compute();
    const rt::Instance* panel =
        first_named(game(), r.tree == 0 ? "informacjaguzik" : "informacjaguzik2");
    if (!panel) {
        destroy();
        return;
    }
    // Placed before the touch is read, so a tap is tested against the node's new position. Slot 0
    // lies 95 below the panel, slot 3 lies 695 below.
    x = panel->x + r.dx;
    y = panel->y + 95 + 200 * r.slot;
    int acts = dotykguzika(
        *this, 0, 3, pressed, [this] { image_xscale -= 0.1, image_yscale -= 0.1; },
        [this] { image_xscale = image_yscale = 1; });
    // Each completed touch buys one level at that level's price, and `kupnoum` refuses those the
    // balance no longer covers.
    for (int i = 0; i < acts; ++i) kupnoum();
}

void SkillNode::kartaum() {
    const NodeRow& r = row();
    auto& c = canvas();
    const bool abilities = r.tree == 0;
    const double level = global.*r.level;
    c.sprite(spr("tlohp"), 0, x + 290, y, 1.4, 1.6, 0,
             rt::Colour(abilities ? global.colort1 : global.colort2), 1);
    c.set_colour(rt::c_yellow);
    c.set_alpha(1);
    c.set_halign(rt::HAlign::centre);
    c.set_font(game().assets().find_font("font1"));
    c.text(x + 320, y - 80 + (abilities ? global.przes3 : 0), r.title);
    c.set_font(game().assets().find_font("font0"));
    if (abilities) {
        c.text(x + 320, y - 30 + global.przes4, r.description);
        if (r.effect) c.text(x + 320, y + global.przes4, r.effect(level));
    } else {
        // The card counts one lower than the stored level: stored level 1 reads as 0 here and in
        // the level line, and the output from `compute` appears from level 2 on.
        c.text(x + 320, y - 30,
               "production  " + (level - 1 > 0 ? umprod1 + mno1 : number_text(level - 1)));
    }
    c.set_halign(rt::HAlign::left);
    c.text(x + 40 + global.przes1, y + 16, "Current lvl:  " + number_text(level - 1));
    draw_self();
    // Relies on the price left by the last `compute`. A sold-out node holds infinity and so
    // appears red and greyed, with "MAX" as its cost.
    const bool affordable = global.pieniadze >= kosztum;
    c.set_colour(affordable ? rt::c_yellow : rt::c_red);
    c.text(x + 440 + global.przes2, y + 16, "Next lvl cost  " + liczkoszt + mno);
    // Drawn after the icon to grey it, and before the ring, which keeps its full colour.
    if (!affordable) c.sprite(spr("bgrey"), 0, x, y, 1, 1, 0, rt::c_white, 0.8);
    ring.draw(c, spr("postanim"), x, y, 0.25, affordable ? rt::c_lime : rt::c_red);
}

void SkillNode::draw() { kartaum(); }

void SkillNode::describe(rt::Fields& f) {
    f("kosztum", kosztum);
    f("umprod", umprod);
    f("pressed", pressed);
    f("liczkoszt", liczkoszt);
    f("mno", mno);
    f("umprod1", umprod1);
    f("mno1", mno1);
    ring.describe(f);
}

namespace {
// A node type of the table: its row by index.
template <int Index>
struct Node : SkillNode {
    // Each table row gets a type of its own that differs only in this index, so a row's place in
    // the table decides which type reads it.
    const NodeRow& row() const override { return nodes[Index]; }
};

// The fold registers each type under its row's `object`, the name by which `TreePanel::step` looks
// nodes up and creates them.
template <int... I>
void register_nodes(rt::TypeRegistry& t, std::integer_sequence<int, I...>) {
    (t.add<Node<I>, SkillNode>(nodes[I].object), ...);
}
}  // namespace

void register_skill_trees(rt::TypeRegistry& t) {
    t.add_abstract<TreePanel>("TreePanel");
    t.add<informacjaguzik, TreePanel>("informacjaguzik");
    t.add<informacjaguzik2, TreePanel>("informacjaguzik2");
    t.add_abstract<SkillNode>("wezelum");
    // The length must match the table: with a shorter sequence the panel would ask for a node type
    // that was not registered here.
    register_nodes(t, std::make_integer_sequence<int, 19>{});
}

}  // namespace shambler
