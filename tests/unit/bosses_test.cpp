// The thrown bombs' arc, the hit points and death sprays of the Road, City and Laboratory
// bosses, and long walks of the last level of each world with its bosses forced in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"
#include "worlds/projectiles/bombs.h"
#include "worlds/bosses/city.h"
#include "worlds/bosses/lab.h"
#include "worlds/bosses/road.h"
#include "worlds/spawners.h"

namespace {

using namespace shambler;

struct Fixture {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game = testing_support::make_shambler(dir.path());
    Global& g = game->state<Global>();

    explicit Fixture(const std::string& room) { restart(room); }
    void restart(const std::string& room) {
        game->start_room(room);
        game->step();
    }
    template <class T>
    T* make(const char* type, double x, double y) {
        return dynamic_cast<T*>(game->room().create(game->types().get(type), x, y, -y));
    }
    int count(const char* type) { return game->room().count(game->types().get(type)); }
    rt::Instance* first(const char* type) { return game->room().first(game->types().get(type)); }
    rt::Instance* put(const char* type, double x, double y, double depth) {
        return game->room().create(game->types().get(type), x, y, depth);
    }
};

// Steps from the throw to the landing and the x of the landing, for launches on a lane.
TEST(BombArc, RisesTwoHundredFiftyFivePixelsAndLandsOnItsLaneOnlyWhileFalling) {
    struct Case {
        double launch, lane;
        int steps;
    };
    const Case cases[] = {{300, 300, 101}, {300, 370, 107}, {300, 440, 113},
                          {370, 300, 93},  {370, 370, 101}, {370, 440, 107},
                          {440, 300, 84},  {440, 370, 93},  {440, 440, 101}};
    Fixture f("poziom24");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.launch)) + " onto " + std::to_string(int(c.lane)));
        f.restart("poziom24");
        auto* bomb = f.make<granatobj>("granatobj", 900, c.launch);
        bomb->pozwyj = c.lane;
        double top = c.launch;
        int steps = 0;
        while (bomb->predkosc != 0 && steps < 200) {
            f.game->step();
            ++steps;
            top = std::min(top, bomb->y);
            if (steps == 51) { EXPECT_NEAR(bomb->y, c.launch - 255, 1e-9); }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_NEAR(c.launch - top, 255, 1e-9);
        EXPECT_EQ(bomb->y, c.lane);
        EXPECT_EQ(bomb->depth, -c.lane);
        EXPECT_NEAR(bomb->x, 900 - 2 * steps - 15, 1e-9);
        // Landed, it rolls 17 px a step along its lane.
        const double landed = bomb->x;
        f.game->step();
        f.game->step();
        EXPECT_NEAR(bomb->x, landed - 34, 1e-9);
        EXPECT_EQ(bomb->y, c.lane);
    }
}

TEST(BombArc, ABombLaunchedAboveTheViewThatMissesItsLaneFallsOnAndLeaves) {
    Fixture f("poziom24");
    auto* bomb = f.make<granatobj>("granatobj", 400, 130);
    bomb->pozwyj = 300;
    for (int i = 0; i < 400; ++i) f.game->step();
    EXPECT_EQ(f.count("granatobj"), 0);
}

// Hit points and bar of each boss at creation, and its full bar 432 px wide.
TEST(Bosses, StartAtTheirHitPointsWithAFullBar) {
    struct Case {
        const char* type;
        double lifen, stalazn;
    };
    const Case cases[] = {
        {"mosqobj", 12000, 0.036},   {"skunksobj", 10000, 0.0432}, {"osaboss", 8000, 0.054},
        {"sarenobj1", 200, 2.16},    {"jeepobj", 15000, 0.0288},   {"balonobj", 18000, 0.024},
        {"czolgobj", 22000, 0.019636}, {"drifterobj", 3000, 0.144}, {"robotdobj", 5000, 0.0864},
        {"catherbotobj", 6000, 0.072}};
    Fixture f("poziom24");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* b = f.make<Boss>(c.type, 700, 370);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->lifen, c.lifen);
        EXPECT_EQ(b->stalazn, c.stalazn);
        EXPECT_NEAR(b->lifen * b->stalazn, 432, 0.01);
        b->destroy();
    }
}

// A boss dies in the step its hit points reach 0: 2 to 6 genes, its 4 back from the budget,
// its explosion. The deer, which nothing counted in, drops none and gives nothing back.
TEST(Bosses, DieWithTheirGeneSprayAndTheirShareOfTheBudget) {
    struct Case {
        const char* type;
        const char* room;
        bool genes;
        double share;
    };
    const Case cases[] = {
        {"mosqobj", "poziom18", true, 4},    {"skunksobj", "poziom18", true, 4},
        {"osaboss", "poziom18", true, 4},    {"sarenobj1", "poziom18", false, 0},
        {"jeepobj", "poziom24", true, 4},    {"balonobj", "poziom24", true, 4},
        {"czolgobj", "poziom24", true, 4},   {"drifterobj", "poziom12", true, 4},
        {"robotdobj", "poziom12", true, 4},  {"catherbotobj", "poziom12", true, 4}};
    Fixture f("poziom24");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        f.restart(c.room);
        f.g.przeciwnicy = 4;
        auto* b = f.make<Boss>(c.type, 700, 370);
        if (auto* deer = dynamic_cast<sarenobj1*>(b)) deer->wyskakuje = 1;
        const int genes = c.genes ? int(b->randgen) : 0;
        EXPECT_GE(b->randgen, 2);
        EXPECT_LE(b->randgen, 6);
        b->lifen = 0;
        f.game->step();
        EXPECT_EQ(f.count(c.type), 0);
        EXPECT_EQ(f.count("gen"), genes);
        EXPECT_EQ(f.g.przeciwnicy, 4 - c.share);
        EXPECT_GE(f.count("wybuch1obj") + f.count("wybuch2obj"), 1);
    }
}

// The machines' engines, the drifter's charge sound and the rockets' emitters, and every
// particle system of theirs, are gone soon after their owners: by death, by flight or by
// leaving the top of the view.
TEST(Bosses, FreeTheirEmittersAndParticleSystemsWhenTheyGo) {
    Fixture f("poziom24");
    auto& audio = f.game->audio();
    const std::size_t emitters = audio.emitter_count();
    f.g.przeciwnicy = 12;
    auto* jeep = f.make<Boss>("jeepobj", 840, 370);
    auto* tank = f.make<Boss>("czolgobj", 850, 440);
    auto* drifter = f.make<drifterobj>("drifterobj", 700, 370);
    drifter->pozycjastartowa = 1;
    drifter->ladujetarcz = 100;
    drifter->timerladuje = 1;
    f.make<Obj>("rakietaobj", 900, 370);
    f.make<Obj>("butelkaobj", 700, 300);
    for (int i = 0; i < 30; ++i) f.game->step();
    EXPECT_TRUE(audio.is_playing("enginesnd"));
    EXPECT_TRUE(audio.is_playing("tanksnd"));
    EXPECT_TRUE(audio.is_playing("loadingshieldsnd"));
    EXPECT_GT(audio.emitter_count(), emitters);
    jeep->lifen = 0;
    drifter->lifen = 0;
    tank->flight_flag = 1;
    tank->x = 1399;
    for (int i = 0; i < 600; ++i) f.game->step();
    EXPECT_EQ(f.count("jeepobj") + f.count("czolgobj") + f.count("drifterobj"), 0);
    EXPECT_EQ(f.count("rakietaobj"), 0);
    EXPECT_FALSE(audio.is_playing("enginesnd"));
    EXPECT_FALSE(audio.is_playing("tanksnd"));
    EXPECT_FALSE(audio.is_playing("loadingshieldsnd"));
    // What is left are the emitters of the explosions and projectiles of the last steps.
    for (int i = 0; i < 600 && audio.emitter_count() > emitters; ++i) f.game->step();
    EXPECT_EQ(audio.emitter_count(), emitters);
    EXPECT_EQ(f.count("ParticleKeeper"), 0);
}

// A long walk of a world's last level with each boss forced in turn (made where its spawner
// makes it, the budget raised by 4): the zombie walks, spits every so often and is kept
// alive; each boss gets 3000 steps, then dies. The budget always equals what is in play and
// the instances stay bounded; when the zombie finally dies the last boss flees and the budget
// comes back to 0.
TEST(Bosses, ForcedInTurnKeepTheBudgetTrueAndTheInstancesBounded) {
    struct World {
        const char* room;
        int index;
    };
    Fixture f("poziom12");
    for (const World w : {World{"poziom12", 1}, World{"poziom18", 2}, World{"poziom24", 3}}) {
        SCOPED_TRACE(w.room);
        f.restart(w.room);
        const SpawnerTraits& t = spawner_traits(w.index);
        auto in_play = [&] {
            double n = 0;
            for (const char* e : t.enemies)
                if (f.game->types().find(e)) n += f.count(e);
            for (const auto& b : t.bosses) n += 4 * f.count(b.type);
            return n;
        };
        auto* zombie = dynamic_cast<zombieobj*>(f.first("zombieobj"));
        ASSERT_NE(zombie, nullptr);
        std::size_t most = 0;
        int step = 0;
        for (int round = 0; round < 2; ++round) {
            for (const auto& boss : t.bosses) {
                SCOPED_TRACE(boss.type);
                const double y = boss.on_lower_lane ? (round == 0 ? 370 : 440) : boss.y;
                f.put(boss.type, boss.x, y, -y);
                f.g.przeciwnicy += 4;
                for (int i = 0; i < 3000; ++i, ++step) {
                    zombie->sumaklik = 6;
                    f.g.life = 110;
                    if (step % 97 == 0) f.put("spitobj", zombie->x, zombie->y + 20, -1000);
                    f.game->step();
                    ASSERT_EQ(f.g.przeciwnicy, in_play()) << "step " << step;
                    most = std::max(most, f.game->room().live().size());
                }
                if (auto* b = dynamic_cast<Boss*>(f.first(boss.type)))
                    b->lifen = 0;
                f.game->step();
                ASSERT_EQ(f.g.przeciwnicy, in_play());
            }
        }
        EXPECT_LT(most, 600u);
        // The zombie dies with a boss on screen: it flees and the budget empties.
        const auto& last = t.bosses[0];
        f.put(last.type, last.x, last.on_lower_lane ? 370 : last.y, -370);
        f.g.przeciwnicy += 4;
        for (int i = 0; i < 400; ++i) f.game->step();
        f.g.life = 0;
        for (int i = 0; i < 600; ++i) f.game->step();
        EXPECT_EQ(f.count(last.type), 0);
        EXPECT_EQ(f.g.przeciwnicy, in_play());
    }
}

}  // namespace
