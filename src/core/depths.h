// The depths the game's objects share, named where a number recurs (lower draws on top).
#pragma once

namespace shambler::depths {

inline constexpr double top = -1000000;        // over everything: the curtain, the death spill
inline constexpr double controller = -100000;  // the level controller and its HUD
inline constexpr double popup = -10002;        // number popups, over the controls
inline constexpr double controls = -10000;     // the touch buttons
inline constexpr double panel = -9999;         // panels over the HUD, such as the level end
inline constexpr double state = -9997;         // umsterownik

}  // namespace shambler::depths
