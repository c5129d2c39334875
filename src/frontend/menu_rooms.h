// The menu rooms `glowny` and `wybormisji`: their controller `menuwyboruster` loads the level
// flags and volumes, keeps the menu music going on the run's one music emitter, makes sure the
// menu button exists, and draws the logo with the music credits.
#pragma once
#include "core/object.h"
#include "platform/room.h"

namespace shambler {

struct menuwyboruster : Obj {
    double wysw = 1;
    void create() override;
    void begin_step() override;
    void draw() override;
    void describe(rt::Fields& f) override { f("wysw", wysw); }
};

/// The three front-end rooms: glowny, wybormisji and tutorialroom.
rt::RoomDef glowny_room();
rt::RoomDef wybormisji_room();
rt::RoomDef tutorial_room();

/// Registers the front end's object types.
void register_frontend(rt::TypeRegistry& t);

}  // namespace shambler
