// The lane projectiles meeting the zombie: each member's row, its shielded contact and its
// answer to the Explosion pulse, run on the real game with the zombie in the middle lane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

// Sends lane projectiles at the zombie in a real game and checks what each contact, shield or
// Explosion pulse changes. A test creates a projectile by type name, sets flags in the shared
// Global state and steps the game until the projectile has gone or a set number of steps has
// passed. Life, brains, the zombie's momentum and the instances left in the room then tell the
// outcome. Tests that start the room again must also set the enemy count again.
struct ProjectileFixture : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game = testing_support::make_shambler(dir.path());
    ProjectileFixture() {
        game->start_room("poziom6");
        game->step();
        g().przeciwnicy = 9;  // no enemies come in between
    }
    Global& g() { return game->state<Global>(); }
    zombieobj& zombie() {
        // Needs a room with a zombie in it: first gives null when there is none, and the result is
        // dereferenced unchecked.
        return *static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj")));
    }
    int count(const std::string& type) { return game->room().count(game->types().get(type)); }
    /// Steps until the instance is gone (or `limit` steps); the steps taken.
    int run_until_gone(rt::Instance* p, int limit) {
        // The instance may be reclaimed after any step: keep only its serial and type.
        auto serial = p->serial();
        const rt::TypeInfo& type = p->type();
        for (int i = 1; i <= limit; ++i) {
            game->step();
            bool alive = false;
            // Looks for the serial among the live instances of the type, so another projectile of
            // the same type, even one at the same address, does not pass for this one.
            game->room().each(type, [&](rt::Instance* q) { alive = alive || q->serial() == serial; });
            if (!alive) return i;
        }
        return limit;
    }
};

// One projectile's expected outcome. The cost is taken from a life of 110, while the other two
// numbers are what is left of 1000 brains and a momentum of 10: 998 means that 2 brains were lost.
struct RowCase {
    const char* type;
    double cost, brains_left, momentum_left;
    double zombieobj::*status;  // the status it starts, or null
    int red_flashes;
};

TEST_F(ProjectileFixture, EachRowHurtsAsItsTableSays) {
    const RowCase cases[] = {
        {"gazobj", 1.98, 998, 8, &zombieobj::zadymiony, 0},
        {"ataknietboss", 19.8, 990, 8, nullptr, 1},
        {"blopobj", 1.98, 998, 8, &zombieobj::zabulbiony, 0},
        {"orzechobj", 19.8, 900, 8, nullptr, 1},
        {"osyat", 19.8, 900, 9.9, nullptr, 1},
        {"mosqp", 19.8, 900, 8, &zombieobj::swarmniety, 1},
        {"puszkaobj", 19.8, 900, 8, nullptr, 1},
        {"worekpiachobj", 19.8, 900, 8, nullptr, 1},
        {"minaaiobj", 4.8, 900, 8, nullptr, 1},
        {"kulaenerobj", 4.8, 990, 8, &zombieobj::zelektryzowany, 1},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.type);
        game->start_room("poziom6");
        game->step();
        g().przeciwnicy = 9;
        g().life = 110;
        g().pieniadze = 1000;
        zombie().sumaklik = 10;
        auto* p = game->room().create(game->types().get(c.type), 260, 370, -370);
        int steps = run_until_gone(p, 40);
        EXPECT_LT(steps, 40) << "never met the zombie";
        EXPECT_NEAR(g().life, 110 - c.cost, 1e-9);
        EXPECT_NEAR(g().pieniadze, c.brains_left, 1e-9);
        EXPECT_NEAR(zombie().sumaklik, c.momentum_left, 1e-9);
        if (c.status) { EXPECT_EQ(zombie().*c.status, 1); }
        EXPECT_EQ(count("zaslonaobjr"), c.red_flashes);
        EXPECT_EQ(g().przeciwnicy, 9);  // no projectile is in the count, not even a sting
    }
}

TEST_F(ProjectileFixture, ShieldBurstsEveryMemberHarmlessly) {
    for (const char* type : {"gazobj", "ataknietboss", "blopobj", "orzechobj", "osyat", "mosqp",
                             "puszkaobj", "worekpiachobj", "minaaiobj", "kulaenerobj"}) {
        SCOPED_TRACE(type);
        game->start_room("poziom6");
        game->step();
        g().przeciwnicy = 9;
        g().pieniadze = 1000;
        // The shield is raised before the projectile exists, so contact finds it up. Life and
        // brains must then be untouched, and one burst appears in place of the damage.
        g().tarczaum = 1;
        auto* p = game->room().create(game->types().get(type), 260, 370, -370);
        EXPECT_LT(run_until_gone(p, 40), 40);
        EXPECT_EQ(g().life, 110);
        EXPECT_EQ(g().pieniadze, 1000);
        EXPECT_EQ(count("wybuchtarczobj"), 1);
        EXPECT_EQ(g().przeciwnicy, 9);
    }
}

TEST_F(ProjectileFixture, ThePulseTakesAllButTheMosquitoAndACalmSting) {
    struct Case {
        const char* type;
        bool flash_lives, survives;
    };
    // The sting is listed twice because its answer depends on the red flash: the pulse takes it
    // when there is none and spares it while one lives. The mosquito stays without any flash.
    const Case cases[] = {
        {"gazobj", false, false},   {"ataknietboss", false, false}, {"blopobj", false, false},
        {"orzechobj", false, false}, {"puszkaobj", false, false},  {"worekpiachobj", false, false},
        {"minaaiobj", false, false}, {"kulaenerobj", false, false}, {"mosqp", false, true},
        {"osyat", false, false},     {"osyat", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.flash_lives ? " in a red flash" : ""));
        game->start_room("poziom6");
        game->step();
        g().przeciwnicy = 9;
        // Far to the right and off the zombie's row of 370, so within two steps neither contact
        // nor the left edge can remove it and only the pulse is left.
        game->room().create(game->types().get(c.type), 800, 440, -440);
        if (c.flash_lives) game->room().create(game->types().get("zaslonaobjr"), 480, 270, 0);
        g().wybuchum = 1;
        game->step();
        game->step();
        EXPECT_EQ(count(c.type), c.survives ? 1 : 0);
        EXPECT_EQ(g().przeciwnicy, 9);
    }
}

TEST_F(ProjectileFixture, GraceASpentInARedFlashFliesOnHarmless) {
    game->room().create(game->types().get("zaslonaobjr"), 480, 270, 0);
    auto* can = game->room().create(game->types().get("puszkaobj"), 260, 370, -370);
    // At ten a step the can goes from 260 to 60, through the zombie, while the flash is up. It
    // must come out on the far side with life still full.
    for (int i = 0; i < 20; ++i) game->step();
    EXPECT_EQ(g().life, 110);
    EXPECT_EQ(count("puszkaobj"), 1);
    EXPECT_LT(can->x, 100);
    // It leaves beyond the left edge, even while paused.
    for (int i = 0; i < 40; ++i) game->step();
    EXPECT_EQ(count("puszkaobj"), 0);
}

TEST_F(ProjectileFixture, NeverRemovedMembersLeaveOffTheLeftEdge) {
    for (const char* type : {"gazobj", "ataknietboss", "blopobj"}) {
        SCOPED_TRACE(type);
        // Starts 40 pixels short of the removal point: three steps of ten reach -90 and the fourth
        // reaches -100. The position is read before that last step, while the instance still
        // exists.
        auto* p = game->room().create(game->types().get(type), -60, 300, -300);
        game->step();
        game->step();
        game->step();
        EXPECT_EQ(p->x, -90);
        game->step();
        EXPECT_EQ(count(type), 0);  // gone on reaching x −100
    }
}

TEST_F(ProjectileFixture, MineHopsOnlyAfterItsFirstPickFromTheMiddleLane) {
    // Made on 370 it cannot hop before its first pick in step 41; made on 300 it can reach
    // 370 from step 10.
    bool left_early = false;
    for (int seed = 0; seed < 20; ++seed) {
        game->start_room("poziom6");
        game->step();
        g().przeciwnicy = 9;
        auto* mid = game->room().create(game->types().get("minaaiobj"), 2000, 370, -370);
        auto* top = game->room().create(game->types().get("minaaiobj"), 2000, 300, -300);
        for (int i = 1; i <= 41; ++i) {
            game->step();
            if (i <= 40) { EXPECT_EQ(mid->y, 370) << "step " << i; }
            if (i < 10) { EXPECT_EQ(top->y, 300) << "step " << i; }
            if (top->y != 300) left_early = true;
            EXPECT_TRUE(top->y == 300 || top->y == 370 || std::fmod(top->y - 300, 5) == 0);
        }
    }
    EXPECT_TRUE(left_early);
}

}  // namespace

namespace {

TEST_F(ProjectileFixture, SpeedsAreTenAStepAndSevenForTheMineAndTheBall) {
    for (const char* type : {"gazobj", "ataknietboss", "blopobj", "orzechobj", "osyat", "mosqp",
                             "puszkaobj", "worekpiachobj", "minaaiobj", "kulaenerobj"}) {
        SCOPED_TRACE(type);
        auto* p = game->room().create(game->types().get(type), 900, 300, -300);
        game->step();
        bool slow = std::string(type) == "minaaiobj" || std::string(type) == "kulaenerobj";
        EXPECT_EQ(p->x, slow ? 893 : 890);
        // All types share one room here, so each projectile is removed before the next is made.
        p->destroy();
    }
}

TEST_F(ProjectileFixture, TheBallsEmitterIsFreedOnceHoweverItEnds) {
    // Shielded and pulsed in the same step: two exits are offered, the ball leaves once.
    game->audio().clear_events();
    g().tarczaum = 1;
    game->room().create(game->types().get("kulaenerobj"), 170, 370, -370);
    g().wybuchum = 1;
    for (int i = 0; i < 4; ++i) game->step();
    EXPECT_EQ(count("kulaenerobj"), 0);
    EXPECT_EQ(count("wybuchtarczobj"), 1);
    int plays = 0, releases = 0;
    rt::EmitterId ball{};
    // The emitter is known only once the play is found, so releases are matched in a second pass.
    // With exactly one play, the remembered emitter can only be this ball's.
    for (const auto& e : game->audio().events())
        if (e.kind == rt::AudioEvent::Kind::play && e.sound == "electricsnd") ++plays, ball = e.emitter;
    for (const auto& e : game->audio().events())
        if (e.kind == rt::AudioEvent::Kind::release && e.emitter == ball) ++releases;
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(releases, 1);
}

}  // namespace

namespace {

// The zombie's own spit, fired by a tap of the spit button from each lane, against every
// member coming along that lane: the sting and the mosquito die to it (the mosquito only
// while no red flash lives), the rest fly on through it; the spit is used up by none.
TEST_F(ProjectileFixture, TheZombiesSpitFromEachLaneKillsTheStingAndTheMosquitoOnly) {
    struct Case {
        const char* type;
        bool flash_lives, killed;
    };
    const Case cases[] = {
        {"osyat", false, true},        {"mosqp", false, true},
        {"osyat", true, false},        {"mosqp", true, false},
        {"gazobj", false, false},      {"ataknietboss", false, false},
        {"blopobj", false, false},     {"orzechobj", false, false},
        {"puszkaobj", false, false},   {"worekpiachobj", false, false},
        {"minaaiobj", false, false},   {"kulaenerobj", false, false},
    };
    const double grounds[] = {300, 370, 440};
    for (const Case& c : cases)
        for (int lane = 0; lane < 3; ++lane) {
            const double ground = grounds[lane];
            SCOPED_TRACE(std::string(c.type) + " in the lane at " + std::to_string(int(ground)) +
                         (c.flash_lives ? ", in a red flash" : ""));
            game->start_room("poziom6");
            game->step();
            g().przeciwnicy = 9;
            g().pozycja = lane;
            auto* feet = game->room().first(game->types().get("kolizjaobj"));
            for (int i = 0; i < 300 && feet->y != ground; ++i) game->step();
            ASSERT_EQ(feet->y, ground);
            auto* p = game->room().create(game->types().get(c.type), 560, ground, -ground);
            game->input().press(0, 900, 250);
            game->step();
            game->input().release(0);
            game->step();
            game->step();
            ASSERT_EQ(count("spitobj"), 1);
            auto* spit = game->room().first(game->types().get("spitobj"));
            EXPECT_EQ(spit->y, ground - 60);
            // A flash made now outlives the meeting, a dozen steps on.
            if (c.flash_lives) game->room().create(game->types().get("zaslonaobjr"), 480, 270, 0);
            const bool killed = run_until_gone(p, 24) < 24;
            EXPECT_EQ(killed, c.killed);
            EXPECT_EQ(count("punktacja3"), c.killed ? 1 : 0);
            EXPECT_EQ(count("spitobj"), 1);
            EXPECT_EQ(g().life, 110);
        }
}

}  // namespace
