// The scenery of the Road and the City: in each world a road strip under the three lanes and
// the layers behind it, each slower the farther it lies (three forest layers on the Road; street
// objects, houses and a skyline in the City), and the fires among the City's houses. Every strip
// lays its own successor 960 px on; the spawners lay the first ones. None of them touches the
// zombie, and all move by przewijanie at the momentum the step began with.
#pragma once
#include <array>

#include "worlds/scenery/scroll.h"

namespace shambler {

/// A layer behind the road: m / k px a step, held at 12 / k above momentum 12 so that it never
/// jumps, and never rightward.
Scroll parallax(double k);

/// What both road strips lay over their surface, picked once at create: a shadow, a lost tyre
/// and a pothole.
struct RoadMarks {
    // shadow frame, pothole frame, tyre angle, pothole y and x offsets, tyre x offset
    double wybsh = 0, wybn = 0, obrt = 0, losdziura1 = 0, losdziura2 = 0, losdziura3 = 0;
    /// Makes the choices with the strip's generator.
    void pick(const Obj& o);
    /// Draws the shadow, the tyre and the pothole over the strip's road at (x, y).
    void draw(const Obj& o) const;
    /// Lists the choices for scenarios.
    void describe(rt::Fields& f);
};

// ---- Road ----

/// The Road's asphalt under the lanes, with the guard rail along its far edge. Stands still
/// while the zombie does.
struct jezdniaobj : Chained<jezdniaobj> {
    double bob = 0;  // the guard rail's frame
    RoadMarks marks;
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -960; }
};

/// What sets the three forest layers apart.
struct ForestRow {
    const char* sprite;       // the layer's trees
    int frames;               // of its trees to choose from
    double depth, k;
    double ray_scale;
    double ground_frame, ground_dy;  // the forest floor at y + ground_dy
    rt::Colour ground_tint;
    double spacing;           // the undergrowth stands at x + spacing * i ...
    int last, skip;           // ... for i = 1 to last, except i = skip
    double element_y, element_scale;
    rt::Colour element_tint;
};

/// A forest layer: a god ray, the forest floor, the trees, then a row of undergrowth, all in
/// front of the layers farther back.
template <class Self>
struct Forest : Chained<Self> {
    static constexpr int max_elements = 15;
    std::array<double, max_elements> lasel{};  // the undergrowth frames, place i at lasel[i - 1]
    double pol = 0;                            // the god ray's x offset
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(Self::row.k); }
    double removal_x() const override { return -960; }
};

/// The near forest, in full colour.
struct drzewa1obj : Forest<drzewa1obj> {
    static const ForestRow row;
};
/// The middle forest, dimmed.
struct drzewa2obj : Forest<drzewa2obj> {
    static const ForestRow row;
};
/// The far forest, nearly black against the light behind it.
struct drzewa3obj : Forest<drzewa3obj> {
    static const ForestRow row;
};

// ---- City ----

/// The City street under the lanes, with the pavement and three street posts (a lamp, a lamp
/// or now and then a bus stop, a lamp) along its far edge.
struct jezdnia2obj : Chained<jezdnia2obj> {
    double przyst = 17;  // the middle post's frame
    RoadMarks marks;
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override;
    double removal_x() const override { return -960; }
};

/// Seven street objects along the near pavement, every other one mirrored.
struct obiekty1 : Chained<obiekty1> {
    std::array<double, 7> ob{};  // the frames, place by place
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(1.8); }
    double removal_x() const override { return -1960; }
};

/// The row of house fronts behind the near pavement.
struct domy1obj : Chained<domy1obj> {
    void create() override;
    void draw() override;
    Scroll scroll() const override { return parallax(2); }
    double removal_x() const override { return -1960; }
};

/// The far street: its pavement and fifteen small, dimmed street objects.
struct obiekty2 : Chained<obiekty2> {
    std::array<double, 16> ob{};  // positions 1 to 15
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(2.7); }
    double removal_x() const override { return -1960; }
};

/// Two dimmed blocks of the middle distance, with a fire somewhere among them.
struct domy2obj : Chained<domy2obj> {
    double bud1 = 0, bud2 = 0;  // the two blocks' frames
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(3); }
    double removal_x() const override { return -1260; }
};

/// The skyline against the dusk: clouds, seven black towers, small black street shapes and a
/// strip of ground, with a big fire somewhere on it.
struct domy3obj : Chained<domy3obj> {
    std::array<double, 16> el{};  // street shapes, positions 1 to 15
    std::array<double, 7> bud{};  // towers
    double wybn = 0;              // the ground strip's frame
    void create() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(5); }
    double removal_x() const override { return -960; }
};

/// What sets the two fires apart.
struct FireRow {
    double frame_speed, scale, skala1, alpha;
    std::array<double, 3> flicker;
    double depth, k;
};

/// A fire among the houses: flames that animate even while paused, smoke and a glow; it keeps
/// its place among the houses of the strip that lit it and outlives that strip.
template <class Self>
struct Fire : Scroller {
    // the smoke's and the glow's scale, the smoke's step counter and its frame
    double skala1 = 1, liczdym = 0, liczdym1 = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
    Scroll scroll() const override { return parallax(Self::row.k); }
    double removal_x() const override { return -500; }
};

/// A fire among the middle houses.
struct oginobj : Fire<oginobj> {
    static const FireRow row;
};
/// A fire on the skyline: bigger, fainter.
struct ogin2obj : Fire<ogin2obj> {
    static const FireRow row;
};

}  // namespace shambler
