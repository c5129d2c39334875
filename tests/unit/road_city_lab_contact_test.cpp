// The contacts of the Road, City and Laboratory enemies, bullets and beams as a table of
// cases: each case puts a real object on the zombie in a level room, runs one step and reads
// what the zombie lost.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/feedback.h"
#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

struct Touch : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game = testing_support::make_shambler(dir.path());
    Touch() {
        game->start_room("poziom19");
        game->step();
    }
    Global& g() { return game->state<Global>(); }
    rt::Instance* first(const char* type) {
        return game->room().first(game->types().get(type));
    }
    int count(const char* type) { return game->room().count(game->types().get(type)); }
    zombieobj& zombie() { return *static_cast<zombieobj*>(first("zombieobj")); }
    void clear(const char* type) {
        game->room().each(game->types().get(type), [](rt::Instance* i) { i->destroy(); });
    }
    // A fresh zombie state, then the object made at (x, y) with `losgen` 1 where it has one.
    rt::Instance& put(const char* type, double x, double y, double skin, double brains,
                      bool shield) {
        for (const char* t : {"zaslonaobjr", "zaslonaobjw", "gen", "punktacja5", "punktacja1"})
            clear(t);
        g().life = 200;
        g().pieniadze = brains;
        g().skinhpoz = skin;
        g().tarczaum = shield ? 1 : 0;
        g().przeciwnicy = 1;
        auto& z = zombie();
        z.podpalony = 0;
        z.timerpodp = 0;
        rt::Instance* i = game->room().create(game->types().get(type), x, y, -370);
        rt::Fields f;
        i->describe(f);
        if (const auto* e = f.find("losgen")) e->set(1.0);
        return *i;
    }
};

TEST_F(Touch, EachContactRow) {
    struct Case {
        const char* type;
        double x, y, skin, brains;
        bool shield;
        double cost, brains_left, popup;  // popup: the brains popup's value, −1 for none
        int genes;
        bool burns;
    };
    // Everything stands in the zombie's lane: ground 370, so the shots at their gun heights.
    const Case cases[] = {
        // the wasp: 89.1 health, a twelfth of the brains, no gene
        {"osa1obj", 150, 370, 1, 1200, false, 89.1, 1100, 1100.0 / 12, 0, false},
        {"osa1obj", 150, 370, 1, 1200, true, 0, 1200, -1, 0, false},
        {"dzikobj", 150, 370, 1, 1000, false, 29.7, 900, 90, 1, false},
        {"dzikobj", 150, 370, 1, 1000, true, 0, 1000, -1, 1, false},
        {"motorobj", 150, 370, 1, 1000, false, 29.7, 900, 90, 1, false},
        {"motorobj", 150, 370, 1, 1000, true, 0, 1000, -1, 0, false},
        // the soldier hurts even under the Shield, his popup showing the brains before the cut
        {"zolnierzzazaslona", 150, 370, 1, 1000, false, 19.8, 900, 100, 1, false},
        {"zolnierzzazaslona", 150, 370, 1, 1000, true, 19.8, 900, 100, 1, false},
        {"dzialostatobj", 150, 370, 1, 1000, false, 19.8, 900, 90, 0, false},
        {"dzialostatobj", 150, 370, 1, 1000, true, 0, 1000, -1, 1, false},
        // the City's obstacle: 60 − 0.2 × level and half the brains
        {"przmiaobj", 150, 370, 1, 1000, false, 59.8, 500, 250, 0, false},
        {"przmiaobj", 150, 370, 1, 1000, true, 0, 1000, -1, 0, false},
        {"przmiaobj2", 150, 370, 1, 1000, false, 19.8, 900, 90, 0, false},
        // bullets: 1.5 × level, growing with it, a fiftieth (the jeep's a twenty-fifth)
        {"pociskmaly", 150, 325, 1, 1000, false, 1.5, 980, 19.6, 0, false},
        {"pociskmaly", 150, 325, 4, 1000, false, 6, 980, 19.6, 0, false},
        {"pociskmaly2", 150, 272, 1, 1000, false, 1.5, 960, 38.4, 0, false},
        {"pociskmaly", 150, 325, 1, 1000, true, 0, 1000, -1, 0, false},
        // the shell: 110 − 0.2 × level and a fifth
        {"pociskobj", 150, 253, 1, 1000, false, 109.8, 800, 160, 0, false},
        // lasers: 5 − 0.9 × level, never below 0, and burning
        {"laserobj3", 150, 320, 1, 1000, false, 4.1, 980, 19.6, 0, true},
        {"laserobj3", 150, 320, 5, 1000, false, 0.5, 980, 19.6, 0, true},
        {"laserobj4", 150, 320, 6, 1000, false, 0, 980, 19.6, 0, true},
        {"laserobj4", 150, 320, 1, 1000, true, 0, 1000, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " skin " + std::to_string(c.skin) +
                     (c.shield ? " shield" : ""));
        put(c.type, c.x, c.y, c.skin, c.brains, c.shield);
        game->step();
        EXPECT_NEAR(g().life, 200 - c.cost, 1e-9);
        EXPECT_NEAR(g().pieniadze, c.brains_left, 1e-9);
        auto* popup = static_cast<punktacja5*>(first("punktacja5"));
        if (c.popup < 0) {
            EXPECT_EQ(popup, nullptr);
        } else {
            ASSERT_NE(popup, nullptr);
            EXPECT_NEAR(std::get<double>(popup->value), c.popup, 1e-9);
        }
        EXPECT_EQ(count("gen"), c.genes);
        EXPECT_EQ(zombie().podpalony, c.burns ? 1 : 0);
        clear(c.type);
    }
}

// A hit takes the enemy out of play and the count with it; a shot counts for nothing.
TEST_F(Touch, ContactsLeaveTheCountAtZero) {
    for (const char* type : {"osa1obj", "dzikobj", "zolnierzzazaslona", "dzialostatobj",
                             "przmiaobj", "przmiaobj2"}) {
        SCOPED_TRACE(type);
        put(type, 150, 370, 1, 1000, false);
        game->step();
        EXPECT_EQ(count(type), 0);
        EXPECT_EQ(g().przeciwnicy, 0);
    }
}

// Whichever way a motorbike leaves, its engine stops and its emitter is released with it.
TEST_F(Touch, TheMotorbikeReleasesItsEmitterOnEveryExit) {
    struct Case {
        const char* exit;
        double x;
        bool flash, shield, spit, pulse;
        int steps;  // until it has gone
    };
    const Case cases[] = {
        {"off screen", -300, false, false, false, false, 1},
        {"contact", 200, false, false, false, false, 1},
        {"late hit", 200, true, false, false, false, 19},
        {"shield", 200, false, true, false, false, 1},
        {"spit", 600, false, false, true, false, 1},
        {"pulse", 600, false, false, false, true, 2},
    };
    auto releases = [&] {
        int n = 0;
        for (const auto& e : game->audio().events())
            if (e.kind == rt::AudioEvent::Kind::release) ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        auto& bike = put("motorobj", c.x, 370, 1, 0, c.shield);
        bike.x = 1000;
        game->step();
        ASSERT_TRUE(game->audio().is_playing("motorsnd"));
        bike.x = c.x;
        if (c.flash) game->room().create(game->types().get("zaslonaobjr"), 480, 270, 0);
        if (c.spit) game->room().create(game->types().get("spitobj"), c.x, 310, -370);
        if (c.pulse) g().wybuchum = 1;
        int before = releases();
        for (int i = 0; i < c.steps; ++i) game->step();
        EXPECT_EQ(count("motorobj"), 0);
        EXPECT_FALSE(game->audio().is_playing("motorsnd"));
        EXPECT_EQ(releases(), before + 1);
    }
}

}  // namespace

namespace {

// A bullet tests its contact where it stood as the step began, and the runtime moves it by its
// speed after the step: it hurts in the step after the move that takes its box onto the
// zombie's. The shell moves its 8 px in its own step, before its test.
TEST_F(Touch, BulletsMeetTheZombieAtTheStepTheirFlightReachesIt) {
    struct Case {
        const char* type;
        double y, gap;  // the gap from the zombie's box to the shot's, along the lane
        int step;       // the step in which it hurts
    };
    const Case cases[] = {
        {"pociskmaly", 325, -1, 1},  {"pociskmaly", 325, 10, 2},  {"pociskmaly", 325, 25, 3},
        {"pociskmaly", 325, 26, 3},  {"pociskmaly2", 272, 10, 2}, {"pociskmaly2", 272, 60, 4},
        {"pociskobj", 253, 7, 1},    {"pociskobj", 253, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " short by " + std::to_string(int(c.gap)));
        auto& shot = put(c.type, 600, c.y, 1, 1000, false);
        shot.x += zombie().bbox().right + c.gap - shot.bbox().left;
        int hurt_at = 0;
        for (int i = 1; i <= 6 && hurt_at == 0; ++i) {
            game->step();
            if (g().life < 200) hurt_at = i;
        }
        EXPECT_EQ(hurt_at, c.step);
        clear(c.type);
    }
}

}  // namespace
