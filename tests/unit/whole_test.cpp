// Whole numbers from game numbers that can be anything: the saturating conversion, and the
// places that feed it values from saves and scripts, which must never convert out of range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/global.h"
#include "core/save_files.h"
#include "platform/fields.h"
#include "platform/sprite.h"
#include "platform/storage.h"
#include "platform/value_map.h"
#include "platform/whole.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Converting an out-of-range double or a NaN straight to an integer is undefined behaviour in C++,
// so the limits must be applied before the cast.
TEST(Whole, ConversionsHoldToTheRangeAndNaNGivesZero) {
    struct Case {
        double v;
        int i;
    };
    // Fractions are dropped toward zero, so 2147483647.5 still lands on INT_MAX and 2147483646.5
    // stays one below it.
    const Case cases[] = {
        {0, 0},          {3.9, 3},          {-3.9, -3},         {nan, 0},
        {inf, INT_MAX},  {-inf, INT_MIN},   {1e300, INT_MAX},   {-1e300, INT_MIN},
        {2147483647.5, INT_MAX},            {2147483646.5, 2147483646},
        {-2147483648.5, INT_MIN},           {-2147483647.5, -2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::to_int(c.v), c.i) << c.v;
    // A negative value stops at 0 for an unsigned type instead of wrapping round to its maximum.
    EXPECT_EQ(rt::saturate<rt::Colour>(-1), 0u);
    EXPECT_EQ(rt::saturate<rt::Colour>(1e20), 0xFFFFFFFFu);
    EXPECT_EQ(rt::saturate<rt::Colour>(255.5), 255u);
    EXPECT_EQ(rt::saturate<std::uint64_t>(1e20), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(rt::saturate<std::int64_t>(-1e19), std::numeric_limits<std::int64_t>::min());
    // This is 2 to the 53rd, well inside the range, and must come through exactly.
    EXPECT_EQ(rt::saturate<std::int64_t>(9007199254740992.0), 9007199254740992);
}

TEST(Whole, WholeFieldsAndFramesTakeAnyNumber) {
    int v = 5;
    rt::Fields f;
    // The field is bound to v itself, so each set below is checked by reading v.
    f("v", v);
    // Fields round halves away from zero, where to_int truncates: 2.5 gives 3 here.
    const struct {
        double set;
        int got;
    } sets[] = {{2.5, 3}, {-2.5, -3}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {nan, 0}};
    for (const auto& s : sets) {
        f.find("v")->set(s.set);
        EXPECT_EQ(v, s.got) << s.set;
    }
    auto four = rt::Sprite::box("four", 10, 10, 0, 0, 4);
    // The index is floored, then wrapped into the four frames: -4.5 becomes -5 and so frame 3. The
    // last two lie outside int's range; clamping 4294967301 to INT_MAX before wrapping would give
    // frame 3 instead of 1.
    const struct {
        double index;
        int frame;
    } frames[] = {{5.5, 1}, {-1, 3}, {-4.5, 3}, {nan, 0}, {inf, 0}, {1e300, 0},
                  {4294967301.0, 1}, {-4294967301.0, 3}};
    for (const auto& fr : frames) EXPECT_EQ(four->frame_at(fr.index), fr.frame) << fr.index;
}

// A hand-edited save at extreme, finite values: the level loads it and draws its HUD.
TEST(Whole, ALevelDrawsASaveOfExtremeValues) {
    // Declared before the game so that it is destroyed after it.
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    rt::ValueMap m = shambler::default_map(1);
    m.set("poziom", std::string("poziom1"));
    m.set("zyciesav", 1e300);
    m.set("forsa", -1e300);
    // The save has to be on disk before the room starts, or the level would not pick up these
    // values.
    ASSERT_TRUE(game->storage().save_map(shambler::trevalo_sav, m));
    game->start_room("poziom1");
    for (int i = 0; i < 3; ++i) game->step();
    auto& g = game->state<shambler::Global>();
    EXPECT_EQ(g.life, 1e300);
    EXPECT_EQ(g.pieniadze, -1e300);
    // The signs are swapped, so each number meets the HUD at both extremes. The last step has no
    // expectation after it: getting through it is the check.
    g.pieniadze = 1e308;
    g.life = -1e308;
    game->step();
}

}  // namespace
