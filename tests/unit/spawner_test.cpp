// The world spawners: their roll tables, and long runs of the real spawner against stand-in
// enemies, bosses, canal junk, decorations and HUD buttons that only stand where they are
// made, so that every creation can be counted and placed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/global.h"
#include "core/zombie.h"
#include "support/test_game.h"
#include "worlds/spawners.h"
#include "worlds/worlds.h"

namespace {

using namespace shambler;

// ---- tables ----

TEST(SpawnerTables, EnemyRollBounds) {
    struct Case {
        int level;
        double s, bound;
    };
    const Case cases[] = {
        {1, 0, 4950},  {1, 13, 4924}, {2, 13, 2924}, {6, 1, 2948},  // Sewers: 2s, poziom1 longer
        {7, 13, 2820}, {7, 1, 2940},  {12, 0, 2950},                // Laboratory: 10s
        {13, 13, 2820}, {18, 5, 2900},                              // Road
        {19, 13, 2820}, {24, 12, 2830},                             // City
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("poziom" + std::to_string(c.level) + " s=" + std::to_string(c.s));
        EXPECT_EQ(enemy_roll_bound(spawner_traits(world_of_level(c.level)), c.level, c.s),
                  c.bound);
    }
}

TEST(SpawnerTables, WorldSpeedAndBossesByLevel) {
    const std::pair<double, double> speeds[] = {{0, 0}, {-2, -2}, {12, 12}, {12.01, 13}, {40, 13}};
    for (auto [m, s] : speeds) EXPECT_EQ(predkoscswiata(m), s) << "momentum " << m;
    const int allowed[] = {0, 1, 1, 2, 2, 3};
    for (int l = 1; l <= 6; ++l) EXPECT_EQ(bosses_allowed(l), allowed[l - 1]) << "level " << l;
}

TEST(SpawnerTables, RollOutcomes) {
    using O = RollOutcome;
    struct Case {
        double v, budget, zapis;
        O outcome;
    };
    const Case cases[] = {
        {250, 0, 0, O::regular}, {900, 4, 0, O::regular}, {1000, 4.5, 0, O::regular},
        {1200, 0, 0, O::regular}, {1200, 5, 0, O::nothing}, {250, 0, 1, O::nothing},
        {150, 0, 0, O::boss},     {150, 1, 0, O::boss},     {150, 2, 0, O::nothing},
        {150, 0, 1, O::nothing},  {149, 0, 0, O::nothing},  {251, 0, 0, O::nothing},
        {0, 0, 0, O::nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roll_outcome(c.v, c.budget, c.zapis), c.outcome)
            << "roll " << c.v << " budget " << c.budget << " zapis " << c.zapis;
}

// ---- a small game of stand-ins ----

// Every kind a spawner makes by name; a stand-in of each just stands where it is made.
const char* const regulars[] = {"szczury", "nietoper", "dzialostatobj", "robotmobj",
                                "przmiaobj2", "dzikobj", "osa1obj", "wiewiorobj",
                                "zolnierzzazaslona", "motorobj", "menelobj", "przmiaobj"};
const char* const bosses[] = {"nietoperbossobj", "szczurbossobj", "krabobj", "drifterobj",
                              "robotdobj", "catherbotobj", "mosqobj", "skunksobj",
                              "osaboss", "jeepobj", "balonobj", "czolgobj"};
const char* const buttons[] = {"aktywum", "menuobj", "umobj", "umobj2"};

// World w's regular kinds and bosses, in table order.
const std::vector<std::vector<std::string>> world_regulars = {
    {"szczury", "nietoper"},
    {"dzialostatobj", "robotmobj", "przmiaobj2"},
    {"dzikobj", "osa1obj", "wiewiorobj"},
    {"zolnierzzazaslona", "motorobj", "menelobj", "przmiaobj"}};

// World w's bosses 1 to 3 and where each appears (y 0: one of the lower lanes, 370 or 440).
struct Spot {
    const char* type;
    double x, y;
};
const Spot world_bosses[4][3] = {
    {{"nietoperbossobj", 700, -100}, {"szczurbossobj", 1000, 0}, {"krabobj", 700, 250}},
    {{"drifterobj", 700, 250}, {"robotdobj", 1000, 0}, {"catherbotobj", 1000, 0}},
    {{"mosqobj", 700, -100}, {"skunksobj", 1000, 0}, {"osaboss", 700, 250}},
    {{"jeepobj", 1000, 0}, {"balonobj", 700, 250}, {"czolgobj", 1000, 0}}};

template <int N>
struct StandIn : Obj {
    void draw() override {}
};

// A zombie whose momentum the test sets and that does nothing else.
struct StillZombie : zombieobj {
    void create() override {}
    void begin_step() override {}
    void step() override {}
    void draw() override {}
};

// A wall decoration of a 100 x 60 image opaque in rows 0..19 and 40..59 only: its box always
// spans the rows between, so the origin row decides whether opaque pixels lie on the line.
struct TestDecoration : Obj {
    static inline const rt::Sprite* next_sprite = nullptr;
    void create() override { sprite_index = next_sprite; }
    void draw() override {}
};

std::unique_ptr<rt::Sprite> banded(double yorigin) {
    auto s = std::make_unique<rt::Sprite>();
    s->name = "test_decoration";
    s->width = 100;
    s->height = 60;
    s->xorigin = 50;
    s->yorigin = yorigin;
    s->mask = rt::MaskKind::precise;
    rt::SpriteFrame f;
    f.alpha.assign(100 * 60, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (y < 20 || y >= 40) f.alpha[std::size_t(y * 100 + x)] = 255;
    s->frames.push_back(std::move(f));
    s->compute_bbox();
    return s;
}

template <int... I>
void add_stand_ins(rt::TypeRegistry& t, const std::set<std::string>& names,
                   std::integer_sequence<int, I...>) {
    auto add = [&](auto tag, const char* name) {
        using T = typename decltype(tag)::type;
        if (names.count(name)) t.add<T>(name);
    };
    (add(std::type_identity<StandIn<I>>{}, regulars[I]), ...);
    (add(std::type_identity<StandIn<100 + I>>{}, bosses[I]), ...);
}

std::set<std::string> every_kind() {
    std::set<std::string> s(std::begin(regulars), std::end(regulars));
    s.insert(std::begin(bosses), std::end(bosses));
    return s;
}

struct World {
    testing_support::TempDir dir;
    std::unique_ptr<rt::Game> game;

    explicit World(const std::set<std::string>& kinds = every_kind(), bool with_buttons = false,
                   bool with_canal = false, std::uint64_t seed = 3) {
        rt::GameOptions o;
        o.save_dir = dir.path();
        o.seed = seed;
        game = std::make_unique<rt::Game>(o);
        game->set_state(std::make_unique<Global>());
        auto& t = game->types();
        t.add<zombieobj>("zombieobj");
        t.add<StillZombie, zombieobj>("testzombie");
        register_spawners(t);
        add_stand_ins(t, kinds, std::make_integer_sequence<int, 12>{});
        if (with_buttons) {
            t.add<StandIn<200>>(buttons[0]);
            t.add<StandIn<201>>(buttons[1]);
            t.add<StandIn<202>>(buttons[2]);
            t.add<StandIn<203>>(buttons[3]);
        }
        if (with_canal) {
            t.add<StandIn<300>>("beczkaobj");
            t.add<TestDecoration>("nascienneobj");
        }
        for (int n = 1; n <= 24; ++n) {
            rt::RoomDef r;
            r.name = "poziom" + std::to_string(n);
            r.placements = {{"testzombie", 150, 290, -50}, {spawner_type(n), 0, 0, 0}};
            r.layers = {{"back2", "", 0, 0, rt::c_black}};
            game->add_room(r);
        }
    }

    Global& g() { return game->state<Global>(); }
    zombieobj& zombie() {
        return *static_cast<zombieobj*>(game->room().first(game->types().get("zombieobj")));
    }
    Spawner& spawner() {
        return *static_cast<Spawner*>(game->room().first(game->types().get("Spawner")));
    }
    rt::Layer& back2() { return *game->room().layer("back2"); }
    int count(const std::string& type) {
        const auto* t = game->types().find(type);
        return t ? game->room().count(*t) : 0;
    }
    // The instances of a named type, in creation order.
    std::vector<rt::Instance*> all(const std::string& type) {
        std::vector<rt::Instance*> v;
        if (const auto* t = game->types().find(type))
            game->room().each(*t, [&](rt::Instance* i) { v.push_back(i); });
        return v;
    }
    // Takes every enemy and boss off the field, as if each had left and given its share back.
    void clear_enemies() {
        for (const auto& list : {std::begin(regulars), std::begin(bosses)})
            for (int i = 0; i < 12; ++i)
                for (rt::Instance* e : all(list[i])) e->destroy();
        g().przeciwnicy = 0;
    }
};

// What a long walk at full speed brings in one level room.
struct Tally {
    std::map<std::string, int> made;
    std::set<double> lanes;
    std::map<std::string, std::set<std::pair<double, double>>> boss_spots;
    int steps = 0;
};

// Walks at momentum 13 for the given steps, clearing the field after every step, and counts
// what came, checking the budget each step against what was made.
Tally walk(World& w, int level, int steps) {
    Tally t;
    w.game->start_room("poziom" + std::to_string(level));
    for (int i = 0; i < steps; ++i) {
        w.zombie().sumaklik = 13;
        w.game->step();
        double shares = 0;
        for (int k = 0; k < 12; ++k) {
            for (rt::Instance* e : w.all(regulars[k])) {
                ++t.made[regulars[k]];
                EXPECT_EQ(e->x, 1060);
                t.lanes.insert(e->y);
                shares += 1;
            }
            for (rt::Instance* b : w.all(bosses[k])) {
                ++t.made[bosses[k]];
                t.boss_spots[bosses[k]].insert({b->x, b->y});
                shares += 4;
            }
        }
        EXPECT_EQ(w.g().przeciwnicy, shares) << "step " << i;
        w.clear_enemies();
    }
    t.steps = steps;
    return t;
}

class SpawnerWalk : public testing::TestWithParam<int> {};

TEST_P(SpawnerWalk, BringsTheWorldsEnemiesAndTheLevelsBossesAtTheirRates) {
    int level = GetParam();
    int world = world_of_level(level);
    int allowed = bosses_allowed((level - 1) % 6 + 1);
    World w;
    const int steps = 60000;
    Tally t = walk(w, level, steps);
    const Spot* mine = world_bosses[world];

    double bound = enemy_roll_bound(spawner_traits(world), level, 13);
    int regular_total = 0, boss_total = 0;
    for (const auto& [kind, n] : t.made) {
        bool is_regular = std::find(std::begin(regulars), std::end(regulars), kind) !=
                          std::end(regulars);
        if (is_regular) {
            regular_total += n;
            const auto& kinds = world_regulars[std::size_t(world)];
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
                << kind << " is not of this world";
        } else {
            boss_total += n;
            int which = -1;
            for (int b = 0; b < 3; ++b)
                if (kind == mine[b].type) which = b;
            EXPECT_TRUE(which >= 0 && which < allowed) << kind << " is not allowed here";
        }
    }
    for (const auto& kind : world_regulars[std::size_t(world)]) EXPECT_GT(t.made[kind], 0) << kind;
    EXPECT_EQ(t.lanes, (std::set<double>{300, 370, 440}));
    for (int b = 0; b < allowed; ++b) {
        const Spot& e = mine[b];
        EXPECT_GT(t.made[e.type], 0) << e.type;
        using Spots = std::set<std::pair<double, double>>;
        // A boss on the lower lanes shows up on both of them over the run.
        Spots want = e.y == 0 ? Spots{{e.x, 370}, {e.x, 440}} : Spots{{e.x, e.y}};
        EXPECT_EQ(t.boss_spots[e.type], want) << e.type;
    }

    // Four hits in N + 1 for an enemy, one for a boss roll, within a generous margin.
    double expect_regular = steps * 4 / (bound + 1);
    EXPECT_NEAR(regular_total, expect_regular, expect_regular * 0.3);
    if (allowed > 0) {
        double expect_boss = steps / (bound + 1);
        EXPECT_NEAR(boss_total, expect_boss, expect_boss * 0.5);
    } else {
        EXPECT_EQ(boss_total, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SpawnerWalk,
                         testing::Values(1, 2, 3, 4, 6, 7, 8, 11, 12, 13, 15, 18, 19, 20, 24),
                         [](const auto& info) { return "poziom" + std::to_string(info.param); });

// ---- the budget ----

TEST(Spawner, HoldsBackByTheBudgetAndTheCheckpoint) {
    struct Case {
        double budget, zapis;
        int level;
        bool regulars, bosses;
    };
    const Case cases[] = {
        {0, 0, 6, true, true},   {1, 0, 6, true, true},    {2, 0, 6, true, false},
        {4, 0, 6, true, false},  {4.5, 0, 6, true, false}, {5, 0, 6, false, false},
        {0, 1, 6, false, false}, {0, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budget) + " zapis " +
                     std::to_string(c.zapis) + " level " + std::to_string(c.level));
        World w;
        w.game->start_room("poziom" + std::to_string(c.level));
        int regular = 0, boss = 0;
        for (int i = 0; i < 40000; ++i) {
            w.g().przeciwnicy = c.budget;
            w.g().zapis = c.zapis;
            w.zombie().sumaklik = 13;
            w.game->step();
            int r = 0, b = 0;
            for (int k = 0; k < 12; ++k) r += w.count(regulars[k]), b += w.count(bosses[k]);
            EXPECT_EQ(w.g().przeciwnicy, c.budget + r + 4 * b);
            regular += r;
            boss += b;
            w.clear_enemies();
        }
        EXPECT_EQ(regular > 0, c.regulars) << regular << " regular enemies";
        EXPECT_EQ(boss > 0, c.bosses) << boss << " bosses";
    }
}

TEST(Spawner, AKindNotInTheGameIsNotMadeAndCostsNothing) {
    // Only the rat of the Sewers and none of its bosses are in the game.
    World w({"szczury"});
    w.game->start_room("poziom6");
    int rats = 0;
    for (int i = 0; i < 40000; ++i) {
        w.zombie().sumaklik = 13;
        w.game->step();
        int now = w.count("szczury");
        EXPECT_EQ(w.g().przeciwnicy, now);
        rats += now;
        w.clear_enemies();
    }
    // Half of the regular rolls pick the bat, which is not there.
    double expect = 40000 * 4 / (enemy_roll_bound(spawner_traits(0), 6, 13) + 1) / 2;
    EXPECT_NEAR(rats, expect, expect * 0.35);
}

TEST(Spawner, AStandingZombieBringsNoEnemiesAndLeavesNegativeBrains) {
    World w(every_kind(), false, true);
    w.game->start_room("poziom3");
    w.g().pieniadze = -50;
    for (int i = 0; i < 5000; ++i) w.game->step();
    EXPECT_EQ(w.spawner().obszczur, 0);  // no enemy roll is made at all
    EXPECT_EQ(w.g().przeciwnicy, 0);
    EXPECT_EQ(w.g().pieniadze, -50);
    EXPECT_EQ(w.count("nascienneobj"), 0);
    // Canal junk still floats in, at most three pieces at a time.
    EXPECT_EQ(w.count("beczkaobj"), 3);
    EXPECT_EQ(w.g().beczka, 3);
    // Paused, a walking zombie changes nothing either.
    w.g().pause = 1;
    w.zombie().sumaklik = 13;
    w.game->step();
    EXPECT_EQ(w.g().pieniadze, -50);
    w.g().pause = 0;
    w.game->step();
    EXPECT_EQ(w.g().pieniadze, 0);
}

TEST(Spawner, OnlyTheSewersFloatJunkAndHangDecorations) {
    for (int level : {7, 13, 19}) {
        World w(every_kind(), false, true);
        w.game->start_room("poziom" + std::to_string(level));
        for (int i = 0; i < 3000; ++i) {
            w.zombie().sumaklik = i % 2 ? 13 : 0;
            w.game->step();
        }
        EXPECT_EQ(w.count("beczkaobj"), 0) << level;
        EXPECT_EQ(w.count("nascienneobj"), 0) << level;
        EXPECT_EQ(w.g().beczka, 0) << level;
    }
}

TEST(Spawner, AWallDecorationWaitsUntilTheLineIsClearOfItsPixels) {
    auto crossing = banded(10);  // an opaque row lies on the line
    auto gap = banded(30);       // the line runs through the clear band inside the box
    struct Case {
        const rt::Sprite* sprite;
        double x;
        bool blocks;
    };
    const Case cases[] = {
        {crossing.get(), 800, true}, {crossing.get(), 1060, true}, {crossing.get(), 560, false},
        {gap.get(), 800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("decoration at " + std::to_string(c.x));
        World w(every_kind(), false, true);
        w.game->start_room("poziom2");
        TestDecoration::next_sprite = c.sprite;
        w.game->room().create(w.game->types().get("nascienneobj"), c.x, 150, 2);
        EXPECT_EQ(line_meets_named(*w.game, "nascienneobj", 650, 150, 1060, 150), c.blocks);
        // The stand-ins never move, so a new one blocks the line for good.
        TestDecoration::next_sprite = crossing.get();
        for (int i = 0; i < 200; ++i) {
            w.zombie().sumaklik = 13;
            w.game->step();
        }
        auto all = w.all("nascienneobj");
        ASSERT_EQ(all.size(), c.blocks ? 1u : 2u);
        if (!c.blocks) {
            EXPECT_EQ(all[1]->x, 1060);
            EXPECT_EQ(all[1]->y, 150);
        }
    }
}

// ---- HUD buttons, the back layer, room start ----

TEST(Spawner, KeepsTheHudButtonsPresentWhileUnpaused) {
    World w({}, true);
    w.game->start_room("poziom13");
    w.game->step();
    const std::pair<double, double> spots[] = {{40, 140}, {910, 200}, {150, 500}, {850, 500}};
    std::uint64_t last = 0;
    for (int b = 0; b < 4; ++b) {
        auto list = w.all(buttons[b]);
        ASSERT_EQ(list.size(), 1u) << buttons[b];
        EXPECT_EQ(std::make_pair(list[0]->x, list[0]->y), spots[b]) << buttons[b];
        EXPECT_GT(list[0]->serial(), last) << buttons[b] << " out of order";
        last = list[0]->serial();
    }
    for (int i = 0; i < 5; ++i) w.game->step();
    for (const char* b : buttons) EXPECT_EQ(w.count(b), 1) << b;

    w.all("umobj")[0]->destroy();
    w.g().pause = 1;
    w.game->step();
    EXPECT_EQ(w.count("umobj"), 0);
    w.g().pause = 0;
    w.game->step();
    ASSERT_EQ(w.count("umobj"), 1);
    EXPECT_EQ(w.all("umobj")[0]->x, 150);
    EXPECT_EQ(w.all("umobj")[0]->y, 500);
}

TEST(Spawner, ScrollsTheBackLayerAndKeepsItsSpeedWhilePaused) {
    {
        SCOPED_TRACE("Sewers: half the world speed of the last unpaused step");
        World w;
        w.game->start_room("poziom4");
        w.zombie().sumaklik = 10;
        w.game->step();
        EXPECT_EQ(w.back2().hspeed, 0);  // the speed taken before this step
        w.game->step();
        EXPECT_EQ(w.back2().hspeed, -5);
        double x = w.back2().x;
        w.zombie().sumaklik = 30;
        w.game->step();
        EXPECT_EQ(w.back2().x, x - 5);
        w.g().pause = 1;
        w.game->step();
        EXPECT_EQ(w.back2().hspeed, -6.5);  // the capped 13 of the last unpaused step
        w.zombie().sumaklik = 2;
        for (int i = 0; i < 10; ++i) w.game->step();
        EXPECT_EQ(w.back2().hspeed, -6.5);
        EXPECT_EQ(w.back2().x, x - 5 - 11 * 6.5);
    }
    for (int level : {7, 13, 19}) {
        SCOPED_TRACE("poziom" + std::to_string(level) + ": half the momentum, uncapped");
        World w;
        w.game->start_room("poziom" + std::to_string(level));
        w.zombie().sumaklik = 30;
        w.game->step();
        EXPECT_EQ(w.back2().hspeed, -15);
        w.g().pause = 1;
        w.game->step();
        EXPECT_EQ(w.back2().hspeed, -15);
        EXPECT_EQ(w.back2().x, -30);
    }
}

TEST(Spawner, RoomStartResetsTheBudgetAndTheJunkCount) {
    for (int level : {1, 7, 13, 19}) {
        World w;
        w.g().przeciwnicy = 7;
        w.g().beczka = 2;
        w.g().pause = 1;
        w.game->start_room("poziom" + std::to_string(level));
        EXPECT_EQ(w.g().przeciwnicy, 0) << level;
        EXPECT_EQ(w.g().beczka, 0) << level;
        // The Sewers spawner leaves the pause to the others.
        EXPECT_EQ(w.g().pause, level == 1 ? 1 : 0) << level;
        EXPECT_EQ(w.spawner().depth, -15);
    }
}

}  // namespace
