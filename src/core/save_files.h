// The two save files: "sav.ini" (level flags, volumes, the pending-restart flag) and the
// protected map "trevalo.sav" (upgrade levels, brains, genes, the room of the last save,
// momentum and health), with the procedures that write them.
#pragma once
#include "core/global.h"
#include "platform/value_map.h"

namespace rt {
class Canvas;
}

namespace shambler {

inline constexpr const char* sav_ini = "sav.ini";
inline constexpr const char* sav_ini_bad = "sav.ini.bad";
inline constexpr const char* trevalo_sav = "trevalo.sav";
inline constexpr const char* trevalo_bad = "trevalo.sav.bad";

/// The 28 keys of "trevalo.sav" at their defaults, "zyciesav" the maximum HP for dnarpoz.
rt::ValueMap default_map(double dnarpoz);

/// Loads "trevalo.sav" for a writer that replaces keys: the map, or the default map when the
/// file is missing or did not load. A damaged file is first set aside as "trevalo.sav.bad";
/// one that cannot be read or set aside is held, so the writer's save leaves it alone.
rt::ValueMap load_for_write(rt::Game& game);

/// Writes the default map as "trevalo.sav".
void domyslnyzapis(rt::Game& game);
/// The full save of all 28 keys from the live state; the saved room becomes this room.
void pelnyzapis(rt::Game& game);
/// Stores the live red-gene count, touching no other key.
void zapisgenow(rt::Game& game);
/// Wipes all progress but the red genes; mus and sfx are the volumes to keep.
void zapisresetu(rt::Game& game, double mus, double sfx);
/// Reads the music and effects volumes from "sav.ini" into global.mus and global.sfx when the
/// file exists, each clamped to 0..1 (a missing or unreadable value keeps 1).
void wczytajglosnosc(rt::Game& game);

/// The room-start load rule: first values, then what the two files allow. A damaged save
/// file is first set aside as its ".bad" name; one that cannot be read is held.
void wczytaniestanu(rt::Game& game);

/// True when "trevalo.sav" has vanished and may be written again with the defaults (not
/// when the folder runs without saving: the defaults would never land).
bool zapis_zniknal(rt::Game& game);

/// Shows the save folder's notices (another copy running, a folder or save that cannot be
/// written, a save that cannot be read or was set aside) in a strip along the top of the screen.
void draw_save_notices(rt::Game& game, rt::Canvas& c);

}  // namespace shambler
