// Long walks through the Sewers on a fixed seed: enemies and bosses come and go, the enemy
// budget always matches what is in play, the checkpoint keeps coming, and the number of
// live instances stays bounded. Boss attack rolls and their lanes over many steps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

int count(rt::Game& g, const char* type) { return g.room().count(g.types().get(type)); }

TEST(SewersWalk, TheBudgetNeverDriftsAndInstancesStayBounded) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    game->start_room("poziom6");
    auto& g = game->state<Global>();
    std::set<std::string> seen;
    int checkpoints = 0, most = 0;
    bool saw_token = false;
    for (int step = 0; step < 12 * 60 * 60; ++step) {
        auto* z = static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj")));
        z->sumaklik = 12;
        z->czasdoklik = 0;
        if (step % 600 == 0) {
            g.life = 110;  // a walker that never falls, so the spawns go on
            g.pozycja = (step / 600) % 3;
            g.pieniadze = 0;
        }
        // It spits now and then, and sets off the Explosion every 40 seconds.
        if (step % 40 == 0) game->room().create(game->types().get("spitobj"), z->x, z->y + 20, -1000);
        if (step % 2400 == 1200) g.wybuchum = 1;
        game->step();
        int regular = count(*game, "Runner");
        int bosses = count(*game, "Boss");
        ASSERT_EQ(g.przeciwnicy, regular + 4 * bosses) << "step " << step;
        for (const char* t : {"szczury", "nietoper", "nietoperbossobj", "szczurbossobj", "krabobj",
                              "gazobj", "ataknietboss", "blopobj"})
            if (count(*game, t) > 0) seen.insert(t);
        bool token = count(*game, "saveobj") > 0;
        if (token && !saw_token) ++checkpoints;
        saw_token = token;
        most = std::max(most, int(game->room().live().size()));
    }
    std::string kinds;
    for (const auto& s : seen) kinds += s + " ";
    EXPECT_EQ(seen.size(), 8u) << "came: " << kinds;
    EXPECT_GE(checkpoints, 6) << "pause " << g.pause << " zapis " << g.zapis << " room " << game->room_name();
    EXPECT_LT(most, 600);
}

TEST(BossAttack, FromEachLaneItFiresAtItsOwnOrTheOneAbove) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    for (double lane : {370.0, 440.0}) {
        SCOPED_TRACE(lane);
        game->start_room("poziom6");
        game->step();
        auto& g = game->state<Global>();
        g.przeciwnicy = 9;
        auto* boss = game->room().create(game->types().get("szczurbossobj"), 700, lane, -lane);
        std::map<double, int> fired;
        const auto& gas = game->types().get("gazobj");
        for (int i = 0; i < 20000; ++i) {
            boss->y = lane;
            g.life = 110;
            game->step();
            game->room().each(gas, [&](rt::Instance* p) {
                if (p->x == 700 - 10) ++fired[p->y];  // made in this step, moved once
            });
        }
        // About 1 in 101 steps; the bottom lane is never a target from the middle one.
        int total = 0;
        for (auto [y, n] : fired) total += n;
        EXPECT_GT(total, 120);
        EXPECT_LT(total, 290);
        for (auto [y, n] : fired) EXPECT_TRUE(y == lane || y == lane - 70) << y;
        EXPECT_EQ(fired.size(), 2u);
    }
}

TEST(BossAttack, TheBatSwoopsLessOftenInItsFirstRoom) {
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    std::map<std::string, int> swoops;
    for (const char* room : {"poziom2", "poziom3"}) {
        game->start_room(room);
        game->step();
        auto& g = game->state<Global>();
        g.przeciwnicy = 9;
        auto* bat = game->room().create(game->types().get("nietoperbossobj"), 700, 370, -370);
        const auto& swoop = game->types().get("ataknietboss");
        for (int i = 0; i < 30000; ++i) {
            bat->y = 370;
            bat->x = 700;
            g.life = 110;
            game->step();
            game->room().each(swoop, [&](rt::Instance* p) {
                if (p->x == 690) ++swoops[room];
            });
        }
    }
    // About 60 in 30000 steps at 1 in 501, about 100 at 1 in 301.
    EXPECT_GT(swoops["poziom2"], 35);
    EXPECT_LT(swoops["poziom2"], 85);
    EXPECT_GT(swoops["poziom3"], 70);
    EXPECT_LT(swoops["poziom3"], 135);
}

}  // namespace
