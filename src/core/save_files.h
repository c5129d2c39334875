// The two save files: "sav.ini" (level flags, volumes, the pending-restart flag) and the
// protected map "trevalo.sav" (upgrade levels, brains, genes, the room of the last save,
// momentum and health), with the procedures that write them.
#pragma once
#include "core/global.h"
#include "platform/value_map.h"

namespace shambler {

inline constexpr const char* sav_ini = "sav.ini";
inline constexpr const char* trevalo_sav = "trevalo.sav";
inline constexpr const char* trevalo_bad = "trevalo.sav.bad";

/// The 28 keys of "trevalo.sav" at their defaults, "zyciesav" the maximum HP for dnarpoz.
rt::ValueMap default_map(double dnarpoz);

/// Loads "trevalo.sav" for a writer that replaces keys: the map, or the default map when the
/// file is missing or unreadable (an unreadable file is first kept as "trevalo.sav.bad").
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

/// The room-start load rule: first values, then what the two files allow.
void wczytaniestanu(rt::Game& game);

}  // namespace shambler
