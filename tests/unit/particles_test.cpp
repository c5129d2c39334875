// Particle systems and emitters: lives, motion under increments and gravity, looks over
// life, emitter regions and streams, and the system's lifetime against its host.
#include "platform/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "platform/canvas.h"

namespace {

using namespace rt;

// Drives particle systems without a game: the host here keeps a list of attached drawables and
// hands out random numbers from a fixed start, so runs repeat. Most tests burst particles of one
// type, advance the system by whole steps and compare position, count or look with values worked
// out by hand. Emitters add births over a region or as a stream with each advance. Time passes
// only through advance, so a particle read right after a burst is at age zero.
struct FakeHost : ParticleHost {
    Random rng{12345};
    std::vector<DepthDrawable*> attached;
    void attach(DepthDrawable* d) override { attached.push_back(d); }
    void detach(DepthDrawable* d) override { std::erase(attached, d); }
    Random& random() override { return rng; }
};

// The host is declared before the system because the system holds on to it: members are built in
// this order and destroyed in reverse, so the host is still there when the system detaches.
struct Particles : ::testing::Test {
    FakeHost host;
    ParticleSystem sys{host};

    void advance(int n) {
        for (int i = 0; i < n; ++i) sys.advance();
    }
    // Gives the first particle even when there are several, and throws if there are none. Tests
    // call it again after each advance instead of keeping the reference.
    const Particle& only() const { return sys.particles().at(0); }
};

// Degrees of the displacement (dx, dy) in view axes, in [0, 360).
double heading(double dx, double dy) {
    // Screen y grows downwards, so dy is negated to make up 90 degrees: (0, -2) gives 90. A move
    // down gives -90 from atan2, which the next line turns into 270.
    double d = std::atan2(-dy, dx) * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

TEST_F(Particles, LiveWithinTheirLifeRange) {
    struct Case { int min, max; };
    for (Case c : {Case{1, 1}, Case{5, 5}, Case{10, 20}}) {
        SCOPED_TRACE(testing::Message() << "life " << c.min << " to " << c.max);
        sys.clear();
        ParticleType t{.life_min = c.min, .life_max = c.max};
        sys.burst(t, 0, 0, 400);
        // Stops one step short of the shortest life. For lives of 10 to 20 that is step 9, and the
        // next advance goes on to step 19, one before the longest.
        advance(c.min - 1);
        EXPECT_EQ(sys.count(), 400) << "none dies before its shortest life";
        advance(c.max - c.min);
        // At step 19 only lives of 20 are left. Spread evenly over the eleven whole values that is
        // about 36 of 400, under the bound of 40. The condition also keeps equal ends from
        // dividing by zero.
        if (c.max > c.min) {
            EXPECT_GT(sys.count(), 0) << "the longest life is reached";
            EXPECT_LT(sys.count(), 400 / (c.max - c.min)) << "lives spread over the range";
        }
        advance(1);
        EXPECT_EQ(sys.count(), 0) << "all gone by the longest life";
    }
}

TEST_F(Particles, MoveWithGravityAlongItsDirection) {
    // speed, direction, gravity, gravity direction; position after k steps is
    // k * v0 + g * k (k + 1) / 2, since gravity joins the velocity before each move.
    struct Case { double speed, dir, g, gdir; };
    const Case cases[] = {{0, 0, 0.5, 270}, {0, 0, 0.3, 90}, {0, 0, 0.2, 45},
                          {3, 0, 0.2, 270}, {4, 90, 0.25, 270}, {2, 180, 0.1, 0}};
    // Twelve steps make the gravity factor 12 * 13 / 2 = 78. The first case, at rest with 0.5
    // toward 270, so falls 39 pixels, to y 239, and ends at speed 6.
    const int k = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " dir " << c.dir
                                        << " gravity " << c.g << " toward " << c.gdir);
        sys.clear();
        // Equal ends of a range leave nothing to chance, and a life of 1000 outlasts the steps
        // taken, so the position can be compared with the formula.
        ParticleType t{.speed = {c.speed, c.speed}, .direction = {c.dir, c.dir},
                       .gravity = c.g, .gravity_direction = c.gdir, .life_min = 1000,
                       .life_max = 1000};
        sys.burst(t, 100, 200, 1);
        advance(k);
        double r = std::numbers::pi / 180;
        double vx = c.speed * std::cos(c.dir * r), vy = -c.speed * std::sin(c.dir * r);
        double gx = c.g * std::cos(c.gdir * r), gy = -c.g * std::sin(c.gdir * r);
        double acc = k * (k + 1) / 2.0;
        EXPECT_NEAR(only().x, 100 + k * vx + gx * acc, 1e-6);
        EXPECT_NEAR(only().y, 200 + k * vy + gy * acc, 1e-6);
        // Gravity changes the particle's stored speed too: it is the length of the combined
        // velocity, not the speed given at birth.
        EXPECT_NEAR(only().speed, std::hypot(vx + k * gx, vy + k * gy), 1e-9);
    }
}

TEST_F(Particles, SpeedAndDirectionIncrements) {
    // The third number of a range is added each step, before the move. Starting from 5, the first
    // four moves are 4.5, 4, 3.5 and 3, which sum to 15.
    ParticleType t{.speed = {5, 5, -0.5}, .life_min = 1000, .life_max = 1000};
    sys.burst(t, 0, 0, 1);
    advance(4);
    EXPECT_DOUBLE_EQ(only().speed, 3);
    EXPECT_NEAR(only().x, 4.5 + 4 + 3.5 + 3, 1e-9);
    // Five more moves, from 2.5 down to 0.5, add 7.5 to the 15. The remaining steps add nothing,
    // so x stays at 22.5.
    advance(20);
    EXPECT_EQ(only().speed, 0) << "slowing stops at rest, never reverses";
    EXPECT_NEAR(only().x, 22.5, 1e-9);

    sys.clear();
    ParticleType turn{.speed = {2, 2}, .direction = {0, 0, 90}, .life_min = 100,
                      .life_max = 100};
    sys.burst(turn, 0, 0, 1);
    // The turn also comes before the move: direction 0 has become 90 when the particle first
    // travels, so x does not change.
    advance(1);
    EXPECT_NEAR(only().x, 0, 1e-9);
    EXPECT_NEAR(only().y, -2, 1e-9) << "after a 90 degree turn it moves up";
}

TEST_F(Particles, DirectionsSpreadOverTheirRange) {
    ParticleType t{.speed = {4, 4}, .direction = {30, 150}, .life_min = 10, .life_max = 10};
    sys.burst(t, 0, 0, 500);
    // All are born at the origin, so after one step a particle's position is also its displacement
    // and gives its heading directly.
    advance(1);
    double lo = 360, hi = 0;
    for (const Particle& p : sys.particles()) {
        double h = heading(p.x, p.y);
        EXPECT_GE(h, 30 - 1e-9);
        EXPECT_LT(h, 150 + 1e-9);
        EXPECT_LT(p.y, 0) << "30 to 150 degrees is upwards on screen";
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    // An even spread over 120 degrees puts about 21 of the 500 within 5 degrees of either end, so
    // both ends should be reached.
    EXPECT_LT(lo, 35);
    EXPECT_GT(hi, 145);
}

TEST_F(Particles, ColourOverLife) {
    const Colour a = make_colour(255, 255, 0), b = make_colour(255, 0, 0),
                 c = make_colour(15, 0, 0);
    struct Case { const char* name; ParticleColour colour; Colour birth, quarter, middle, end; };
    // Looks are taken at ages 0, 25, 50 and 99 of a life of 100. With three colours each half of
    // the life blends one pair, so a quarter of the life is halfway from a to b.
    const Case cases[] = {
        {"one", ParticleColour::one(b), b, b, b, b},
        {"two", ParticleColour::two(a, c), a, merge_colour(a, c, 0.25), merge_colour(a, c, 0.5), c},
        {"three", ParticleColour::three(a, b, c), a, merge_colour(a, b, 0.5), b, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sys.clear();
        sys.burst(ParticleType{.colour = k.colour, .life_min = 100, .life_max = 100}, 0, 0, 1);
        EXPECT_EQ(sys.look(only()).colour, k.birth);
        advance(25);
        EXPECT_EQ(sys.look(only()).colour, k.quarter);
        advance(25);
        EXPECT_EQ(sys.look(only()).colour, k.middle);
        // Goes to age 99, since at 100 the particle would be gone. One step short of the end, red
        // in the three-colour case is still 240 / 50 = 4.8 away from its last value, hence the
        // tolerance of 5.
        advance(49);
        Colour end = sys.look(only()).colour;
        EXPECT_NEAR(colour_red(end), colour_red(k.end), 5);
        EXPECT_NEAR(colour_green(end), colour_green(k.end), 5);
        EXPECT_NEAR(colour_blue(end), colour_blue(k.end), 5);
    }
}

TEST_F(Particles, RgbRangesArePickedPerChannelAtBirthAndKept) {
    ParticleType t{.colour = ParticleColour::rgb_range(80, 200, 200, 255, 15, 50)};
    sys.burst(t, 0, 0, 300);
    std::set<Colour> seen;
    for (const Particle& p : sys.particles()) {
        Colour col = sys.look(p).colour;
        EXPECT_GE(colour_red(col), 80);
        EXPECT_LE(colour_red(col), 200);
        EXPECT_GE(colour_green(col), 200);
        EXPECT_LE(colour_green(col), 255);
        EXPECT_GE(colour_blue(col), 15);
        EXPECT_LE(colour_blue(col), 50);
        seen.insert(col);
    }
    // Many different colours among 300 births show that the channels are drawn for each particle,
    // not once for the burst.
    EXPECT_GT(seen.size(), 100u);
    Colour first = sys.look(only()).colour;
    advance(30);
    EXPECT_EQ(sys.look(only()).colour, first);
}

TEST_F(Particles, AlphaStages) {
    struct Case { const char* name; ParticleAlpha alpha; double birth, quarter, middle, end; };
    const Case cases[] = {
        {"one", ParticleAlpha::one(0.7), 0.7, 0.7, 0.7, 0.7},
        {"two", ParticleAlpha::two(1, 0), 1, 0.75, 0.5, 0},
        {"three", ParticleAlpha::three(1, 0.8, 0), 1, 0.9, 0.8, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sys.clear();
        sys.burst(ParticleType{.alpha = k.alpha, .life_min = 100, .life_max = 100}, 0, 0, 1);
        EXPECT_DOUBLE_EQ(sys.look(only()).alpha, k.birth);
        advance(25);
        EXPECT_NEAR(sys.look(only()).alpha, k.quarter, 1e-9);
        advance(25);
        EXPECT_NEAR(sys.look(only()).alpha, k.middle, 1e-9);
        advance(49);
        // Read one step before death, as with the colours. The steepest fade goes from 0.8 to 0 in
        // 50 steps, 0.016 a step, which fits within 0.02.
        EXPECT_NEAR(sys.look(only()).alpha, k.end, 0.02);
    }
}

TEST_F(Particles, SizeGrowsAndScalesTheDrawing) {
    // Size multiplies both scales. Births between 1 and 2 draw at 0.2 to 0.4 across, and the ratio
    // of the scales stays 0.3 / 0.2 = 1.5 whatever the size.
    ParticleType t{.size = {1, 2, 0.05}, .xscale = 0.2, .yscale = 0.3};
    sys.burst(t, 0, 0, 50);
    std::vector<double> born;
    for (const Particle& p : sys.particles()) {
        ParticleLook l = sys.look(p);
        EXPECT_GE(l.xscale, 0.2);
        EXPECT_LT(l.xscale, 0.4);
        EXPECT_NEAR(l.yscale / l.xscale, 1.5, 1e-9);
        born.push_back(p.size);
    }
    advance(10);
    // Ten steps of 0.05 add 0.5 to each birth size. Matching by index relies on no particle dying
    // and the order staying the same.
    for (std::size_t i = 0; i < born.size(); ++i)
        EXPECT_NEAR(sys.look(sys.particles()[i]).xscale, 0.2 * (born[i] + 0.5), 1e-9);

    sys.clear();
    // Four steps of -0.05 would take 0.1 to -0.1. Without the stop at zero the negative scale
    // would draw the particle mirrored.
    sys.burst(ParticleType{.size = {0.1, 0.1, -0.05}}, 0, 0, 1);
    advance(4);
    EXPECT_EQ(sys.look(only()).xscale, 0) << "a shrinking particle stops at nothing";
}

TEST_F(Particles, WiggleOscillatesAroundTheBaseValue) {
    // The fourth number of a range is the wiggle, a swing to either side of the value: size 1
    // draws between 0.5 and 1.5, and direction 180 bends by up to 10 degrees.
    ParticleType t{.size = {1, 1, 0, 0.5}, .speed = {3, 3}, .direction = {180, 180, 0, 10},
                   .life_min = 1000, .life_max = 1000};
    sys.burst(t, 0, 0, 1);
    double lo = 10, hi = -10;
    // Covers one whole period, so both extremes of the swing come up. The position is copied
    // before each advance to get the heading of that single step.
    for (int i = 0; i < int(particle_wiggle_period); ++i) {
        double x = only().x, y = only().y;
        advance(1);
        double h = heading(only().x - x, only().y - y);
        EXPECT_NEAR(h, 180, 10 + 1e-9) << "the path bends at most by the wiggle";
        // The wiggle shows in the look and not in the stored size, so the extremes are taken from
        // the look while the base is checked after the loop.
        double s = sys.look(only()).xscale;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_GE(lo, 0.5 - 1e-9);
    EXPECT_LE(hi, 1.5 + 1e-9);
    EXPECT_LT(lo, 0.6) << "a full period reaches both ends";
    EXPECT_GT(hi, 1.4);
    EXPECT_EQ(only().size, 1) << "the wiggle never accumulates into the base";
    EXPECT_EQ(only().direction, 180);
}

TEST_F(Particles, OrientationFixedTurningOrAlongTheMotion) {
    sys.burst(ParticleType{.orientation = {10, 20, 2}}, 0, 0, 20);
    for (const Particle& p : sys.particles()) {
        EXPECT_GE(sys.look(p).angle, 10);
        EXPECT_LT(sys.look(p).angle, 20);
    }
    // The angle at birth is random, so the turn is measured from it: five steps of 2 degrees add
    // 10.
    double a0 = sys.look(only()).angle;
    advance(5);
    EXPECT_NEAR(sys.look(only()).angle, a0 + 10, 1e-9);

    sys.clear();
    // With relative set, the orientation is added to the heading of travel. It starts at 5 while
    // moving right. In the seventh step the particle moves 3 across and 3.5 down, a heading of
    // about 310.6, so it is drawn at about 315.6.
    ParticleType falling{.speed = {3, 3}, .gravity = 0.5, .gravity_direction = 270,
                         .orientation = {5, 5}, .relative = true};
    sys.burst(falling, 0, 0, 1);
    EXPECT_NEAR(sys.look(only()).angle, 5, 1e-9);
    advance(6);
    double x = only().x, y = only().y;
    advance(1);
    EXPECT_NEAR(sys.look(only()).angle, 5 + heading(only().x - x, only().y - y), 1e-9)
        << "along the motion follows the fall";
}

TEST_F(Particles, SpriteFrames) {
    auto strip = Sprite::box("strip", 8, 8, 4, 4, 4);
    // Stretching spreads the four frames over the life of 40: age 20 gives 20 / 40 * 4 = 2, and
    // age 39 gives 3.9, which frame_at turns into frame 3. The last frame thus holds until death.
    ParticleType stretched{.sprite = strip.get(), .animate = true, .stretch = true,
                           .life_min = 40, .life_max = 40};
    sys.burst(stretched, 0, 0, 1);
    EXPECT_EQ(sys.look(only()).frame, 0);
    advance(20);
    EXPECT_EQ(strip->frame_at(sys.look(only()).frame), 2);
    advance(19);
    EXPECT_EQ(strip->frame_at(sys.look(only()).frame), 3);

    sys.clear();
    // Without stretch the frame moves on by frame_speed each step whatever the life, so five steps
    // of 0.5 give 2.5. The look keeps the fraction.
    ParticleType paced{.sprite = strip.get(), .animate = true, .frame_speed = 0.5};
    sys.burst(paced, 0, 0, 1);
    advance(5);
    EXPECT_DOUBLE_EQ(sys.look(only()).frame, 2.5);

    sys.clear();
    // A hundred births make it all but certain that each of the four frames is picked at least
    // once.
    sys.burst(ParticleType{.sprite = strip.get(), .random_frame = true}, 0, 0, 100);
    std::set<double> frames;
    for (const Particle& p : sys.particles()) frames.insert(sys.look(p).frame);
    EXPECT_EQ(frames, (std::set<double>{0, 1, 2, 3}));
    advance(10);
    EXPECT_EQ(frames.count(sys.look(only()).frame), 1u) << "an unanimated frame stays put";
}

struct RegionCase {
    EmitterShape shape;
    EmitterDistribution distribution;
};

class EmitterRegions : public ::testing::TestWithParam<RegionCase> {};

// Every birth lies in the shape (in unit coordinates of the region box). Within 0.4 of
// the centre an even spread puts at most about a quarter of its births, a gaussian about
// half or more.
TEST_P(EmitterRegions, BirthsStayInsideTheShape) {
    FakeHost host;
    ParticleSystem sys(host);
    ParticleEmitter& em = sys.add_emitter();
    const auto [shape, distribution] = GetParam();
    em.region(100, 300, 50, 150, shape, distribution);
    em.burst(ParticleType{}, 2000);
    ASSERT_EQ(sys.count(), 2000);
    int inner = 0;
    for (const Particle& p : sys.particles()) {
        // Maps the region box to -1 to 1 on both axes: its centre is (200, 100) and its half sizes
        // are 100 and 50, so the corner (300, 150) becomes (1, 1). The line runs corner to corner,
        // which makes u equal v on it.
        double u = (p.x - 200) / 100, v = (p.y - 100) / 50;
        const double eps = 1e-9;
        EXPECT_LE(std::abs(u), 1 + eps);
        EXPECT_LE(std::abs(v), 1 + eps);
        if (shape == EmitterShape::ellipse) {
            EXPECT_LE(u * u + v * v, 1 + eps);
        } else if (shape == EmitterShape::diamond) {
            EXPECT_LE(std::abs(u) + std::abs(v), 1 + eps);
        } else if (shape == EmitterShape::line) {
            EXPECT_NEAR(u, v, eps) << "on the segment";
        }
        if (std::hypot(u, v) < 0.4) ++inner;
    }
    if (distribution == EmitterDistribution::gaussian) {
        EXPECT_GT(inner, 2000 * 0.45);
    } else {
        // The expected even shares are about 0.13 for the rectangle, 0.16 for the ellipse, 0.25
        // for the diamond and 0.28 for the line. The line's 566 of 2000 is the closest to the
        // limit of 700.
        EXPECT_LT(inner, 2000 * 0.35);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EmitterRegions,
    ::testing::Values(RegionCase{EmitterShape::rectangle, EmitterDistribution::uniform},
                      RegionCase{EmitterShape::ellipse, EmitterDistribution::uniform},
                      RegionCase{EmitterShape::diamond, EmitterDistribution::uniform},
                      RegionCase{EmitterShape::line, EmitterDistribution::uniform},
                      RegionCase{EmitterShape::rectangle, EmitterDistribution::gaussian},
                      RegionCase{EmitterShape::ellipse, EmitterDistribution::gaussian},
                      RegionCase{EmitterShape::diamond, EmitterDistribution::gaussian},
                      RegionCase{EmitterShape::line, EmitterDistribution::gaussian}));

TEST_F(Particles, FlatLineRegionSpreadsAlongIt) {
    ParticleEmitter& em = sys.add_emitter();
    // Top and bottom are the same, so the region has no height and every y must be exactly 40. Of
    // 500 births about 12 should fall within 10 pixels of each end.
    em.region(90, 490, 40, 40, EmitterShape::line);
    em.burst(ParticleType{}, 500);
    double lo = 1e9, hi = -1e9;
    for (const Particle& p : sys.particles()) {
        EXPECT_EQ(p.y, 40);
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    EXPECT_GE(lo, 90);
    EXPECT_LE(hi, 490);
    EXPECT_LT(lo, 100);
    EXPECT_GT(hi, 480);
}

TEST_F(Particles, StreamEmitsEachStepUntilStopped) {
    ParticleEmitter& em = sys.add_emitter();
    em.region(0, 10, 0, 10);
    // A life longer than all the steps of this test keeps deaths out of the counts, so a change in
    // the count is a birth.
    ParticleType t{.life_min = 10000, .life_max = 10000};
    em.stream(t, 15);
    EXPECT_EQ(sys.count(), 0) << "a stream starts with the next advance";
    advance(1);
    EXPECT_EQ(sys.count(), 15);
    advance(9);
    EXPECT_EQ(sys.count(), 150);
    em.stream_off();
    advance(5);
    EXPECT_EQ(sys.count(), 150);
    em.stream(t, 2);
    advance(1);
    EXPECT_EQ(sys.count(), 152);
    em.stream(t, 0);
    advance(3);
    EXPECT_EQ(sys.count(), 152);

    sys.clear();
    em.stream(t, -4);
    // A chance of 1 in 4 over 4000 steps gives about 1000 births with a standard deviation near
    // 27, so the tolerance of 100 leaves ample room.
    advance(4000);
    EXPECT_NEAR(sys.count(), 1000, 100) << "a negative count is a chance of 1 in 4 per step";

    sys.clear();
    EXPECT_EQ(em.stream_count(), -4) << "clearing particles leaves the stream running";
    // The emitter is still streaming when it is removed, so the count of zero shows that its
    // stream ends with it. The reference em must not be used after this.
    sys.remove_emitter(em);
    advance(100);
    EXPECT_EQ(sys.count(), 0);
}

TEST_F(Particles, ClearEmptiesTheSystem) {
    sys.burst(ParticleType{}, 5, 5, 30);
    sys.burst(ParticleType{.speed = {1, 2}}, 5, 5, 30);
    sys.clear();
    EXPECT_EQ(sys.count(), 0);
    advance(1);
    EXPECT_EQ(sys.count(), 0);
    sys.burst(ParticleType{}, 5, 5, 3);
    EXPECT_EQ(sys.count(), 3);
}

TEST_F(Particles, ParticlesKeepTheirTypeAfterItChangesOrGoes) {
    {
        // The type is changed between the two bursts and destroyed before the advance, so the
        // system has to work from its own copies. One step then moves the first particle by 2 and
        // the second by 50.
        auto t = std::make_unique<ParticleType>(ParticleType{.speed = {2, 2}});
        sys.burst(*t, 0, 0, 1);
        t->speed = {50, 50};
        sys.burst(*t, 0, 0, 1);
    }
    advance(1);
    EXPECT_DOUBLE_EQ(sys.particles()[0].x, 2);
    EXPECT_DOUBLE_EQ(sys.particles()[1].x, 50);
    EXPECT_EQ(sys.type_of(sys.particles()[0]).speed.min, 2);
}

TEST_F(Particles, ManyDistinctTypesDoNotDisturbLiveParticles) {
    // Lives of 2, 3 and 4 steps take turns. After three advances only every third particle is
    // left, 66 of 200, and the different speeds would reveal a particle tied to the wrong type.
    for (int i = 0; i < 200; ++i)
        sys.burst(ParticleType{.speed = {double(i), double(i)}, .life_min = 2 + i % 3,
                               .life_max = 2 + i % 3},
                  0, 0, 1);
    advance(3);
    for (const Particle& p : sys.particles()) EXPECT_DOUBLE_EQ(p.x, 3 * sys.type_of(p).speed.min);
    EXPECT_EQ(sys.count(), 200 / 3);
}

TEST(ParticleSystemLifetime, AttachesWhileAliveAndTakesItsParticlesAlong) {
    FakeHost host;
    auto a = std::make_unique<ParticleSystem>(host, -1900);
    auto b = std::make_unique<ParticleSystem>(host);
    EXPECT_EQ(host.attached, (std::vector<DepthDrawable*>{a.get(), b.get()}));
    EXPECT_EQ(host.attached[0]->draw_depth(), -1900);
    a->set_depth(-300);
    EXPECT_EQ(host.attached[0]->draw_depth(), -300);
    // Leaves a running stream and live particles in the system, so destroying it has something to
    // take along and must still detach only itself.
    a->add_emitter().stream(ParticleType{}, 5);
    a->burst(ParticleType{}, 0, 0, 10);
    a.reset();
    EXPECT_EQ(host.attached, (std::vector<DepthDrawable*>{b.get()}));
    b.reset();
    EXPECT_TRUE(host.attached.empty());
}

TEST(ParticleDrawing, DiscsUnderTheirBlend) {
    auto canvas = Canvas::offscreen();
    if (!canvas) GTEST_SKIP() << "no offscreen canvas here";
    FakeHost host;
    ParticleSystem sys(host);
    canvas->begin_frame(c_black);
    // A disc of size 0.5 is 32 px across.
    ParticleType normal{.size = {0.5, 0.5}, .colour = ParticleColour::one(make_colour(100, 0, 0))};
    ParticleType add = normal;
    add.blend = Blend::add;
    // Two discs lie on each spot to tell the blends apart: covering leaves red at 100, while
    // adding gives 200. The pixel checked outside is 30 below the centre, past the radius of 16.
    sys.burst(normal, 100, 100, 2);
    sys.burst(add, 300, 100, 2);
    // Called directly because the fake host only lists its drawables and never draws them. The
    // blend must be back to normal afterwards, or later drawing would inherit the additive one.
    sys.draw_at_depth(*canvas);
    EXPECT_EQ(canvas->blend(), Blend::normal);
    EXPECT_NEAR(colour_red(canvas->pixel(100, 100)), 100, 3) << "normal discs cover";
    EXPECT_NEAR(colour_red(canvas->pixel(300, 100)), 200, 3) << "additive discs sum";
    EXPECT_EQ(canvas->pixel(100, 130), c_black) << "outside the disc";
}

}  // namespace
