// A level from its start to its goal: the four worlds' level controllers (one type with
// per-world parameters) whose draw is the level HUD, and the "Level Cleared" panel.
#pragma once
#include <string>

#include "core/object.h"
#include "platform/audio.h"

namespace shambler {

/// The sounds stopped when a level is left (`stopdzwieki`); absent ones are skipped.
void stopdzwieki(rt::Game& game);

/// The level number of a room named "poziomN", or 0 for any other room.
int level_of_room(const std::string& room);

/// The HUD's brains counter: "Brainzz " and the short form ("Brainzz 1.50K").
std::string brains_text(double brains);
/// The HUD's production counter: "Prod", three decimals padded to six, the suffix.
std::string production_counter_text(double production);

/// What a world's level controller differs in.
struct ControllerTraits {
    enum class Part { menu_music, gains, ambience, music, goal };
    double depth;
    double threshold;
    const char* sign;
    double sign_x, sign_y;
    bool city_ambience;
    Part order[5];
};

/// The level controller: resets the level, keeps ambience and music going, tests the goal,
/// and draws the HUD (`hudpoziomu`).
struct LevelController : Obj {
    double stalawymogu = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override { f("stalawymogu", stalawymogu); }

    virtual const ControllerTraits& traits() const = 0;
    /// The product the goal and the goal bar read.
    double goal_progress() const { return global.pieniadze * stalawymogu; }

private:
    void run(ControllerTraits::Part p);
    rt::Emitter ambience_, musemit_;
};

struct sterownikz : LevelController {
    const ControllerTraits& traits() const override;
};
struct sterownikz3 : LevelController {
    const ControllerTraits& traits() const override;
};
struct sterownikz1 : LevelController {
    const ControllerTraits& traits() const override;
};
struct sterownikz2 : LevelController {
    const ControllerTraits& traits() const override;
};

/// The level controller type of level n.
const char* controller_type(int level);

/// The "Level Cleared" panel: saves on creation, pulses, and a tap on it completes the level.
struct endlevel : Obj {
    double rozm1 = 0.5, switch1 = 0;
    void create() override;
    void step() override;
    void draw() override;
    void describe(rt::Fields& f) override;
};

}  // namespace shambler
