// The four world spawners and the world half of the level rooms: which spawner each room
// places and its far background layer "back2". Rolls use the game's generator; a fractional
// bound (momentum not a whole number) is floored by irandom.
#include "worlds/spawners.h"

#include <algorithm>
#include <cmath>

#include "core/level.h"
#include "core/zombie.h"
#include "worlds/worlds.h"

namespace shambler {

namespace {

constexpr double entry_x = 1060;  // everything made during play enters here, off the right edge
// enemy_roll picks an index here with irandom(2), which can return 0, 1 or 2, so another lane
// needs that bound raised too. boss_roll writes the two lower lanes out again as 370 and 440.
constexpr double lanes[] = {300, 370, 440};  // the ground lines (`pozycjelinii`)

constexpr const char* sewers_enemies[] = {"szczury", "nietoper"};
constexpr const char* lab_enemies[] = {"dzialostatobj", "robotmobj", "przmiaobj2"};
constexpr const char* road_enemies[] = {"dzikobj", "osa1obj", "wiewiorobj"};
constexpr const char* city_enemies[] = {"zolnierzzazaslona", "motorobj", "menelobj",
                                        "przmiaobj"};

constexpr StripEntry sewers_strips[] = {
    {.type = "podlogaobj", .x = 0, .y = 280},
    {.type = "fale", .x = 0, .y = 255},
    {.type = "fale2", .x = 0, .y = 238},
};
constexpr StripEntry lab_strips[] = {
    {.type = "podlogalabobj", .x = 0, .y = 280},
    {.type = "obiekty2lab", .x = 0, .y = 280},
    {.type = "obiekty1lab", .x = 0, .y = 260},
};
constexpr StripEntry road_strips[] = {
    {.type = "jezdniaobj", .x = 0, .y = 280},
    {.type = "drzewa1obj", .x = 0, .y = -80},
    {.type = "drzewa2obj", .x = 0, .y = -80},
    {.type = "drzewa3obj", .x = 0, .y = -110},
};
constexpr StripEntry city_strips[] = {
    {.type = "jezdnia2obj", .x = 0, .y = 280},
    {.type = "domy1obj", .x = 0, .y = 280},
    {.type = "domy2obj", .x = 0, .y = 260},
    {.type = "domy3obj", .x = 0, .y = 240},
    {.type = "obiekty1", .x = 0, .y = 280},
    {.type = "obiekty2", .x = 0, .y = 260},
};

// A boss that stands at (x, y), and one that comes on one of the two lower lanes.
constexpr BossEntry at(const char* type, double x, double y) {
    return {.type = type, .x = x, .y = y, .on_lower_lane = false};
}
constexpr BossEntry on_lower_lane(const char* type) {
    return {.type = type, .x = 1000, .y = 0, .on_lower_lane = true};
}

// The world table, spawn side, in play order.
const SpawnerTraits worlds[4] = {
    {.enemies = sewers_enemies,
     .bosses = {at("nietoperbossobj", 700, -100), on_lower_lane("szczurbossobj"),
                at("krabobj", 700, 250)},
     .strips = sewers_strips,
     .clears_pause = false,
     .canal = true,
     .roll_base = 2950,
     .roll_base_first = 4950,
     .roll_k = 2},
    {.enemies = lab_enemies,
     .bosses = {at("drifterobj", 700, 250), on_lower_lane("robotdobj"),
                on_lower_lane("catherbotobj")},
     .strips = lab_strips,
     .clears_pause = true,
     .canal = false,
     .roll_base = 2950,
     .roll_base_first = 2950,
     .roll_k = 10},
    {.enemies = road_enemies,
     .bosses = {at("mosqobj", 700, -100), on_lower_lane("skunksobj"), at("osaboss", 700, 250)},
     .strips = road_strips,
     .clears_pause = true,
     .canal = false,
     .roll_base = 2950,
     .roll_base_first = 2950,
     .roll_k = 10},
    {.enemies = city_enemies,
     .bosses = {on_lower_lane("jeepobj"), at("balonobj", 700, 250), on_lower_lane("czolgobj")},
     .strips = city_strips,
     .clears_pause = true,
     .canal = false,
     .roll_base = 2950,
     .roll_base_first = 2950,
     .roll_k = 10},
};

// The slide-out HUD buttons, kept present in this order.
struct HudButton {
    const char* type;
    double x, y;
};
constexpr HudButton hud_buttons[] = {
    {.type = "aktywum", .x = 40, .y = 140},
    {.type = "menuobj", .x = 910, .y = 200},
    {.type = "umobj", .x = 150, .y = 500},
    {.type = "umobj2", .x = 850, .y = 500},
};

constexpr const char* back2_sprites[4] = {"back2kanalspr", "back2labspr", "back2lasspr",
                                          "back2miastospr"};

// The barrels float down the canal at this height; the wall decorations hang on this line.
constexpr double barrel_y = 250;
constexpr double decoration_y = 150;
constexpr double decoration_line_left = 650;
constexpr double max_barrels = 3;

// The room's level, 1 when the spawner stands outside a level room (a test room).
int room_level(const rt::Game& g) { return std::max(1, level_of_room(g.room_name())); }

}  // namespace

const SpawnerTraits& spawner_traits(int world) { return worlds[std::clamp(world, 0, 3)]; }


// The bound shrinks as the world speeds up, which makes each hit value likelier. Rooms 1, 7, 13
// and 19 open a world and use roll_base_first. At s = 5 the Sewers roll runs to 4950 − 2 · 5 =
// 4940 in room 1 and to 2940 in room 2; the Laboratory's runs to 2950 − 50 = 2900.
double enemy_roll_bound(const SpawnerTraits& t, int level, double s) {
    bool first_room = (level - 1) % 6 == 0;
    return (first_room ? t.roll_base_first : t.roll_base) - t.roll_k * s;
}

// Exact comparison works because irandom yields whole numbers. With a bound of 2940, four of 2941
// values can bring a regular enemy and one a boss roll. A regular enemy adds 1 below 5 and a boss
// adds 4 below 2, so neither takes a whole-number count past 5.
RollOutcome roll_outcome(double v, double przeciwnicy, double zapis) {
    if (zapis != 0) return RollOutcome::nothing;
    if ((v == 250 || v == 900 || v == 1000 || v == 1200) && przeciwnicy < 5)
        return RollOutcome::regular;
    if (v == 150 && przeciwnicy < 2) return RollOutcome::boss;
    return RollOutcome::nothing;
}

// The number is a prefix of the world's boss table: levels 2 and 3 draw only its first entry,
// levels 4 and 5 its first two, level 6 all three.
int bosses_allowed(int level_of_world) {
    if (level_of_world <= 1) return 0;
    if (level_of_world <= 3) return 1;
    if (level_of_world <= 5) return 2;
    return 3;
}

bool line_meets_named(rt::Game& game, const char* type, double x1, double y1, double x2,
                      double y2) {
    const rt::TypeInfo* t = game.types().find(type);
    if (!t) return false;
    bool hit = false;
    // The box test first, then the opaque pixels along the segment, one sample a pixel.
    int samples = std::max(1, int(std::ceil(std::hypot(x2 - x1, y2 - y1))));
    // Once hit is set, the remaining instances return at once. The minimum of one sample keeps k /
    // samples from dividing by zero on a segment of no length; the wall's segment, 650 to 1060,
    // gives 410 samples and so up to 411 tested points.
    game.room().each(*t, [&](rt::Instance* i) {
        if (hit || !i->touches_segment(x1, y1, x2, y2)) return;
        for (int k = 0; k <= samples && !hit; ++k) {
            double f = double(k) / samples;
            hit = i->contains_point(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, true);
        }
    });
    return hit;
}

// ---- the spawner ----

void Spawner::create() {
    const SpawnerTraits& t = traits();
    // Set before the strips are laid, because create_named hands the spawner's depth on to what it
    // makes.
    depth = -15;
    global.przeciwnicy = 0;
    global.beczka = 0;
    if (t.clears_pause) global.pause = 0;
    bosswyb = 0;
    stergensumklik = 0;
    for (const StripEntry& s : t.strips) create_named(s.type, s.x, s.y);
    auto& layers = game().room().layers();
    // If several layers carry the name, the last one is kept. An index is stored instead of a
    // pointer, and back2() checks it against the layer count at each use.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].def.name == "back2") back2_index_ = int(i);
}

rt::Layer* Spawner::back2() const {
    auto& layers = game().room().layers();
    if (back2_index_ < 0 || std::size_t(back2_index_) >= layers.size()) return nullptr;
    return &layers[std::size_t(back2_index_)];
}

double Spawner::momentum() const {
    const auto* z = find<zombieobj>();
    return z ? z->sumaklik : 0;
}

bool Spawner::create_named(const char* type, double px, double py) {
    const rt::TypeInfo* t = game().types().find(type);
    if (!t) return false;
    game().room().create(*t, px, py, depth);
    return true;
}

void Spawner::step() {
    const SpawnerTraits& t = traits();
    // The layer is steered in every step, paused or not. The Sewers layer follows the speed
    // taken in the last unpaused step, so during a pause it keeps the speed it had.
    if (rt::Layer* l = back2()) l->hspeed = t.canal ? -stergensumklik / 2 : -momentum() / 2;
    if (paused()) return;
    stergensumklik = predkoscswiata(momentum());
    if (t.canal) barrel_roll();
    if (stergensumklik > 0) {
        // The second barrel roll of the step: in the Sewers a standing zombie gets one roll and a
        // walking one two, and obbeczka keeps the later value.
        if (t.canal) barrel_roll();
        enemy_roll();
        if (global.pieniadze < 0) global.pieniadze = 0;
        if (t.canal) wall_roll();
    }
    keep_hud_buttons();
}

void Spawner::barrel_roll() {
    // At s = 10 the bound is 250, so 50 comes up once in 251 rolls on average. The creation stands
    // last in the condition so that nothing is made at the cap of 3, and the count rises only for
    // a barrel that exists.
    obbeczka = irandom(350 - 10 * stergensumklik);
    if (obbeczka == 50 && global.beczka < max_barrels &&
        create_named("beczkaobj", entry_x, barrel_y))
        global.beczka += 1;
}

void Spawner::enemy_roll() {
    const SpawnerTraits& t = traits();
    obszczur = irandom(enemy_roll_bound(t, room_level(game()), stergensumklik));
    switch (roll_outcome(obszczur, global.przeciwnicy, global.zapis)) {
    case RollOutcome::regular: {
        // irandom includes its upper bound, hence size − 1: the three Road kinds give irandom(2).
        // An enemy list must not be empty, as size() is unsigned and 0 − 1 would wrap round.
        const char* kind = t.enemies[std::size_t(irandom(double(t.enemies.size() - 1)))];
        double lane = lanes[std::size_t(irandom(2))];
        if (create_named(kind, entry_x, lane)) global.przeciwnicy += 1;
        break;
    }
    case RollOutcome::boss: boss_roll(); break;
    case RollOutcome::nothing: break;
    }
}

void Spawner::boss_roll() {
    // Turns the room into the level within its world: room 8 gives 7 % 6 + 1 = 2, so one boss is
    // allowed and irandom(0) leaves bosswyb at 1, which is bosses[0].
    int allowed = bosses_allowed((room_level(game()) - 1) % 6 + 1);
    if (allowed == 0) return;
    bosswyb = 1 + irandom(allowed - 1);
    const BossEntry& b = traits().bosses[std::size_t(bosswyb) - 1];
    double by = b.on_lower_lane ? choose(370, 440) : b.y;
    if (create_named(b.type, b.x, by)) {
        // A boss weighs as much as four regular enemies: from an empty count it leaves room for
        // one more. bosswyb keeps its value only when the boss's type was not found.
        global.przeciwnicy += 4;
        bosswyb = 0;
    }
}

// The roll comes before the pixel scan, so a failed roll costs no scan. At s = 10, 150 of 251
// values pass, so the spacing comes mainly from the scan: nothing new is hung while a decoration
// still shows on the line. From s = 25 on the bound is 100 or less and no value passes.
void Spawner::wall_roll() {
    obsciana = irandom(350 - 10 * stergensumklik);
    if (obsciana > 100 &&
        !line_meets_named(game(), "nascienneobj", decoration_line_left, decoration_y, entry_x,
                          decoration_y))
        create_named("nascienneobj", entry_x, decoration_y);
}

void Spawner::keep_hud_buttons() {
    for (const HudButton& b : hud_buttons) {
        // Looked up afresh in each unpaused step, so a button that was destroyed comes back and
        // one still present is not doubled.
        const rt::TypeInfo* t = game().types().find(b.type);
        if (t && !game().room().first(*t)) game().room().create(*t, b.x, b.y, depth);
    }
}

void Spawner::describe(rt::Fields& f) {
    f("stergensumklik", stergensumklik);
    f("obszczur", obszczur);
    f("obbeczka", obbeczka);
    f("obsciana", obsciana);
    f("bosswyb", bosswyb);
    // The layer "back2", for scenarios: its scroll position and speed.
    f.prop(
        "back2x", [this] { return back2() ? back2()->x : 0; },
        [this](double v) { if (auto* l = back2()) l->x = v; });
    f.prop(
        "back2speed", [this] { return back2() ? back2()->hspeed : 0; },
        [this](double v) { if (auto* l = back2()) l->hspeed = v; });
}

// The numbers in the type names do not follow the table: sterownikwy3 is the Laboratory at index
// 1, sterownikwy1 the Road at 2 and sterownikwy2 the City at 3. The names in spawner_type must
// keep this same order.
const SpawnerTraits& sterownikwy::traits() const { return worlds[0]; }
const SpawnerTraits& sterownikwy3::traits() const { return worlds[1]; }
const SpawnerTraits& sterownikwy1::traits() const { return worlds[2]; }
const SpawnerTraits& sterownikwy2::traits() const { return worlds[3]; }

// ---- the world half of the level rooms ----

void register_spawners(rt::TypeRegistry& t) {
    t.add_abstract<Spawner>("Spawner");
    t.add<sterownikwy, Spawner>("sterownikwy");
    t.add<sterownikwy3, Spawner>("sterownikwy3");
    t.add<sterownikwy1, Spawner>("sterownikwy1");
    t.add<sterownikwy2, Spawner>("sterownikwy2");
}

const char* spawner_type(int level) {
    static const char* const names[] = {"sterownikwy", "sterownikwy3", "sterownikwy1",
                                        "sterownikwy2"};
    return names[std::clamp(world_of_level(level), 0, 3)];
}

rt::LayerDef back2_layer(int level) {
    rt::LayerDef l;
    // Spawner::create finds the layer by this name; under another one the spawner would not scroll
    // it.
    l.name = "back2";
    l.sprite = back2_sprites[std::clamp(world_of_level(level), 0, 3)];
    l.y = 0;
    return l;
}

}  // namespace shambler
