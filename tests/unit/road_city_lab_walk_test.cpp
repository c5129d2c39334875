// Long walks through the last Road, City and Laboratory levels on a fixed seed: the world's
// regular enemies come, attack and go among its bosses, the enemy budget always matches what
// is in play, and the number of live instances stays bounded.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/zombie.h"
#include "support/shambler_game.h"
#include "support/test_game.h"

namespace {

using namespace shambler;

int count(rt::Game& g, const char* type) {
    const rt::TypeInfo* t = g.types().find(type);
    return t ? g.room().count(*t) : 0;
}

struct Walk {
    const char* room;
    std::vector<const char*> kinds;  // what must come and be seen at work
    friend void PrintTo(const Walk& w, std::ostream* os) { *os << w.room; }
};

class RoadCityLabWalk : public testing::TestWithParam<Walk> {};

TEST_P(RoadCityLabWalk, TheBudgetNeverDriftsAndInstancesStayBounded) {
    const Walk& w = GetParam();
    testing_support::TempDir dir;
    auto game = testing_support::make_shambler(dir.path());
    game->start_room(w.room);
    auto& g = game->state<Global>();
    std::set<std::string> seen;
    int most = 0;
    for (int step = 0; step < 8 * 60 * 60; ++step) {
        auto* z = static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj")));
        z->sumaklik = 8;
        z->czasdoklik = 0;
        g.life = 110;  // a walker that never falls, so the spawns go on
        if (step % 600 == 0) {
            g.pozycja = (step / 600) % 3;
            g.pieniadze = 1000;
        }
        // It spits now and then, and sets off the Explosion every 40 seconds.
        if (step % 90 == 0)
            game->room().create(game->types().get("spitobj"), z->x, z->y + 20, -1000);
        if (step % 2400 == 1200) g.wybuchum = 1;
        game->step();
        int regular = count(*game, "Runner") + count(*game, "Thrower") + count(*game, "Turret") +
                      count(*game, "Obstacle");
        ASSERT_EQ(g.przeciwnicy, regular + 4 * count(*game, "Boss")) << "step " << step;
        for (const char* k : w.kinds)
            if (count(*game, k) > 0) seen.insert(k);
        most = std::max(most, int(game->room().live().size()));
    }
    for (const char* k : w.kinds) EXPECT_TRUE(seen.contains(k)) << k << " never came";
    EXPECT_LT(most, 600);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, RoadCityLabWalk,
    testing::Values(Walk{"poziom18", {"dzikobj", "osa1obj", "wiewiorobj", "orzechobj"}},
                    Walk{"poziom24", {"zolnierzzazaslona", "motorobj", "menelobj", "przmiaobj",
                                      "pociskmaly", "puszkaobj"}},
                    Walk{"poziom12", {"dzialostatobj", "robotmobj", "przmiaobj2", "laserobj3",
                                      "laserobj4"}}),
    [](const testing::TestParamInfo<Walk>& i) { return std::string(i.param.room); });

}  // namespace
