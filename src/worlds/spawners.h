// The world spawners: one type, told once, with a table of what each world's member differs
// in. At room start a spawner resets the enemy budget and lays the world's first scenery
// strips; every step it scrolls the far background layer "back2", and while the zombie walks
// it rolls for enemies and bosses within the budget. It keeps the slide-out HUD buttons
// present, and in the Sewers floats junk down the canal and hangs decorations on the wall.
// Enemies, bosses, strips and buttons are created by type name, so a kind whose type is not
// in the game yet is simply not created.
#pragma once
#include <span>

#include "core/object.h"

namespace shambler {

/// A boss of a world and where it appears.
struct BossEntry {
    const char* type;
    double x, y;
    bool on_lower_lane;  // y is instead one of the two lower lanes, 370 or 440
};

/// A scenery strip laid at room start.
struct StripEntry {
    const char* type;
    double x, y;
};

/// What a world's spawner differs in.
struct SpawnerTraits {
    std::span<const char* const> enemies;  // regular enemies, each equally likely
    BossEntry bosses[3];
    std::span<const StripEntry> strips;    // in creation order
    bool clears_pause;
    bool canal;          // barrels and wall decorations; the layer follows the taken speed
    double roll_base;    // the enemy roll runs over 0 .. roll_base − roll_k · s
    double roll_base_first;  // roll_base in the world's first room
    double roll_k;
};

/// What an enemy roll brings, given the budget and whether a checkpoint is due.
enum class RollOutcome { nothing, regular, boss };
/// The outcome of enemy roll value v (250, 900, 1000, 1200 a regular enemy below a budget of
/// 5, 150 a boss roll below 2; nothing while a checkpoint is due).
RollOutcome roll_outcome(double v, double przeciwnicy, double zapis);

/// The upper bound of the enemy roll for world speed s in a level room (1 to 24).
double enemy_roll_bound(const SpawnerTraits& t, int level, double s);
/// How many bosses a boss roll chooses among in level L (1 to 6) of a world: 0 to 3.
int bosses_allowed(int level_of_world);

/// A world's spawner (`sterownikwy`, `sterownikwy3`, `sterownikwy1`, `sterownikwy2`).
struct Spawner : Obj {
    double stergensumklik = 0;  // world speed s of the last unpaused step
    double obszczur = 0;        // enemy roll of the step
    double obbeczka = 0;        // barrel roll (Sewers)
    double obsciana = 0;        // wall-decoration roll (Sewers)
    double bosswyb = 0;         // the boss the current boss roll picked, 1 to 3; 0 none

    void create() override;
    void step() override;
    void draw() override {}
    void describe(rt::Fields& f) override;

    virtual const SpawnerTraits& traits() const = 0;

private:
    rt::Layer* back2() const;
    double momentum() const;
    void barrel_roll();
    void enemy_roll();
    void boss_roll();
    void wall_roll();
    void keep_hud_buttons();
    /// Creates an instance of the named type at the spawner's depth; false while the type
    /// is not in the game.
    bool create_named(const char* type, double px, double py);
    int back2_index_ = -1;
};

struct sterownikwy : Spawner {
    const SpawnerTraits& traits() const override;
};
struct sterownikwy3 : Spawner {
    const SpawnerTraits& traits() const override;
};
struct sterownikwy1 : Spawner {
    const SpawnerTraits& traits() const override;
};
struct sterownikwy2 : Spawner {
    const SpawnerTraits& traits() const override;
};

/// The spawner traits of a world, 0 Sewers to 3 City.
const SpawnerTraits& spawner_traits(int world);

/// True when some live instance of the named type has an opaque pixel on the segment
/// (false while the type is not in the game).
bool line_meets_named(rt::Game& game, const char* type, double x1, double y1, double x2,
                      double y2);

}  // namespace shambler
