// The contact rows as tables of cases over brains, Harder Skin, the Shield and the red flash.
// Each case runs the contact block of a real row on a real enemy in a level room.
#include <gtest/gtest.h>

#include <cmath>

#include "core/feedback.h"
#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"
#include "worlds/bosses/boss.h"
#include "worlds/contact.h"
#include "worlds/enemies/runners.h"

namespace {

using namespace shambler;

struct ContactFixture : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game = testing_support::make_shambler(dir.path());
    ContactFixture() {
        game->start_room("poziom6");
        game->step();
    }
    Global& g() { return game->state<Global>(); }
    zombieobj& zombie() { return *static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj"))); }
    template <class T> T& make(double x = 600, double y = 370) {
        return *game->room().create<T>(x, y, -y);
    }
    int count(const char* type) { return game->room().count(game->types().get(type)); }
};

TEST_F(ContactFixture, HealthCostsByLookAndHarderSkin) {
    struct Case {
        int look;
        double skin, cost;
    };
    // B − k × level, never below 0: from level 100 on a rat costs nothing and heals nothing.
    const Case cases[] = {{0, 1, 29.7}, {0, 100, 0}, {0, 101, 0}, {1, 1, 49.5},
                          {2, 1, 69.3}, {3, 1, 89.1}, {3, 50, 45}, {3, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("look " + std::to_string(c.look) + " skin " + std::to_string(c.skin));
        EXPECT_NEAR(redukcjaskory(rat_contact(c.look), c.skin), c.cost, 1e-9);
        g().life = 100;
        g().skinhpoz = c.skin;
        auto& rat = make<szczury>();
        rat.image_index = c.look;
        obrazenia(rat, rat.contact(), 2);
        EXPECT_NEAR(g().life, 100 - c.cost, 1e-9);
    }
}

TEST_F(ContactFixture, BrainsCutsAndTheirPopup) {
    struct Case {
        int look;
        double brains, left, popup;
    };
    const Case cases[] = {
        {0, 1500, 1400, 100},     // 1/15, popup of the brains before
        {1, 1000, 888.75, 90},    // 1/10 leaves 900, the popup shows 90, then 1/80 of 900
        {2, 900, 780, 800.0 / 9},  // 1/9 leaves 800, the popup a ninth of it, then 1/40
        {3, 1600, 1330, 175},     // 1/8 leaves 1400, 1/20 of it
        {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("look " + std::to_string(c.look) + " brains " + std::to_string(c.brains));
        game->room().each(game->types().get("punktacja5"), [](rt::Instance* i) { i->destroy(); });
        g().pieniadze = c.brains;
        auto& rat = make<szczury>();
        rat.image_index = c.look;
        obrazenia(rat, rat.contact(), 2);
        EXPECT_NEAR(g().pieniadze, c.left, 1e-9);
        auto* popup = static_cast<punktacja5*>(game->room().first(game->types().get("punktacja5")));
        ASSERT_NE(popup, nullptr);
        EXPECT_NEAR(std::get<double>(popup->value), c.popup, 1e-9);
    }
}

TEST_F(ContactFixture, BatCostsHealthATenthOfTheBrainsAndTwoMomentum) {
    g().pieniadze = 1000;
    zombie().sumaklik = 5;
    auto& bat = make<nietoper>();
    obrazenia(bat, bat.contact(), 2);
    EXPECT_NEAR(g().life, 110 - 89.1, 1e-9);
    EXPECT_EQ(g().pieniadze, 900);
    EXPECT_EQ(zombie().sumaklik, 3);
    EXPECT_EQ(count("wybuch2obj"), 1);
    EXPECT_EQ(count("wybuch1obj"), 1);
}

TEST_F(ContactFixture, GraceVariantsAgainstALiveRedFlash) {
    struct Case {
        Grace grace;
        bool flash_before;
        Hit hit;
        int flashes_after;
    };
    const Case cases[] = {
        {Grace::a, false, Hit::hurt, 1}, {Grace::a, true, Hit::spent, 1},
        {Grace::b, false, Hit::hurt, 1}, {Grace::b, true, Hit::hurt, 1},
        {Grace::c, false, Hit::hurt, 1}, {Grace::c, true, Hit::hurt, 2},
        {Grace::d, false, Hit::hurt, 0}, {Grace::d, true, Hit::hurt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("grace " + std::to_string(int(c.grace)) + (c.flash_before ? " in a flash" : ""));
        game->room().each(game->types().get("zaslonaobjr"), [](rt::Instance* i) { i->destroy(); });
        g().life = 100;
        auto& rat = make<szczury>();
        if (c.flash_before) red_flash(rat);
        ContactRow row = rat_contact(0);
        row.grace = c.grace;
        EXPECT_EQ(obrazenia(rat, row, 2), c.hit);
        EXPECT_EQ(count("zaslonaobjr"), c.flashes_after);
        EXPECT_EQ(g().life < 100, c.hit == Hit::hurt);
    }
}

TEST_F(ContactFixture, StatusRowsStartTheirStatus) {
    auto& rat = make<szczury>();
    zombie().timerdym = 100;
    zombie().swarmnietylicz = 50;
    ContactRow smoke{.status = StatusHit{Status::smoked, true}};
    ContactRow swarm{.status = StatusHit{Status::swarmed, false}};
    obrazenia(rat, smoke, 2);
    obrazenia(rat, swarm, 2);
    EXPECT_EQ(zombie().zadymiony, 1);
    EXPECT_EQ(zombie().timerdym, 0);
    EXPECT_EQ(zombie().swarmniety, 1);
    EXPECT_EQ(zombie().swarmnietylicz, 50);
}

TEST_F(ContactFixture, WobbleTurnsWhereTheDoublesSay) {
    // The rat's scale runs 1.5 → 1.3 and back by 0.02; its angle 0 → 20 → −20 by 2.
    auto& rat = make<szczury>();
    rat.image_xscale = rat.image_yscale = 1.5;
    double powzm = 0, obzm = 0;
    const WobbleRow w{.d = 0.02, .hi = 1.5, .lo = 1.3, .e = 2, .ahi = 20, .alo = -20};
    double lowest = 2, highest = 0, min_angle = 0, max_angle = 0;
    for (int i = 0; i < 200; ++i) {
        kolysanie(rat, w, powzm, obzm);
        lowest = std::min(lowest, rat.image_xscale);
        highest = std::max(highest, rat.image_xscale);
        min_angle = std::min(min_angle, rat.image_angle);
        max_angle = std::max(max_angle, rat.image_angle);
    }
    // At the top the turn and the first step back fall in one step, so the top bound is never
    // seen after a step; at the bottom it is. The sums of 0.02 in doubles land a hair under 1.3.
    EXPECT_DOUBLE_EQ(highest, 1.5);
    EXPECT_LT(lowest, 1.3);
    EXPECT_GT(lowest, 1.3 - 1e-9);
    EXPECT_DOUBLE_EQ(max_angle, 18);
    EXPECT_DOUBLE_EQ(min_angle, -20);

    // With the motorbike's values (1 to 0.98 by 0.02) the scale settles at 0.98 for good.
    rat.image_xscale = rat.image_yscale = 1;
    powzm = 0;
    const WobbleRow bike{.d = 0.02, .hi = 1, .lo = 0.98};
    for (int i = 0; i < 10; ++i) kolysanie(rat, bike, powzm, obzm);
    for (int i = 0; i < 10; ++i) {
        kolysanie(rat, bike, powzm, obzm);
        EXPECT_EQ(rat.image_xscale, 0.98);
    }
}

}  // namespace

namespace {

TEST_F(ContactFixture, AnEnemyLeavesPlayOnceWhateverMeetsItInOneStep) {
    // A rat at the zombie's feet, a spit upon it and the Explosion pulse, all in one step: the
    // bite removes it, and neither the spit nor the pulse counts it out again.
    g().przeciwnicy = 3;
    auto& rat = make<szczury>(200, 370);
    rat.losgen = 1;
    game->room().create(game->types().get("spitobj"), 200, 310, -370);
    g().wybuchum = 1;
    game->step();
    EXPECT_EQ(count("szczury"), 0);
    EXPECT_EQ(g().przeciwnicy, 2);
    EXPECT_EQ(count("gen"), 1);
    EXPECT_EQ(count("punktacja3"), 0);

    // A fleeing boss whose flight ends in the step of the pulse goes once, with no genes.
    int genes = count("gen");
    g().przeciwnicy = 4;
    auto* boss = game->room().create(game->types().get("szczurbossobj"), 1395, 440, -440);
    static_cast<Boss*>(boss)->flight_flag = 1;
    g().wybuchum = 1;
    game->step();
    game->step();
    EXPECT_EQ(count("szczurbossobj"), 0);
    EXPECT_EQ(g().przeciwnicy, 0);
    EXPECT_LE(count("gen"), genes);  // none new: a death would spray 2 to 6
}

}  // namespace
