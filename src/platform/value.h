// Values that game fields, save maps and the scenario runner share: a real or a text.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace rt {

/// A game value: every number is a double; a few fields hold a text (a room name).
using Value = std::variant<double, std::string>;

/// A 24-bit colour, red in the low byte, blue in the high byte (255 red, 65280 green).
using Colour = std::uint32_t;

inline constexpr Colour c_white = 0xFFFFFF;
inline constexpr Colour c_black = 0x000000;

/// Builds a colour from its red, green and blue channels (0 to 255 each).
constexpr Colour make_colour(int r, int g, int b) {
    return Colour((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
/// Named colours the game draws with.
inline constexpr Colour c_red = make_colour(255, 0, 0);
inline constexpr Colour c_lime = make_colour(0, 255, 0);
inline constexpr Colour c_green = make_colour(0, 128, 0);
inline constexpr Colour c_yellow = make_colour(255, 255, 0);
inline constexpr Colour c_aqua = make_colour(0, 255, 255);
inline constexpr Colour c_navy = make_colour(0, 0, 128);
inline constexpr Colour c_blue = make_colour(0, 0, 255);

constexpr int colour_red(Colour c) { return int(c & 255); }
constexpr int colour_green(Colour c) { return int((c >> 8) & 255); }
constexpr int colour_blue(Colour c) { return int((c >> 16) & 255); }

/// Mixes two colours channel by channel; t = 0 gives a, t = 1 gives b.
Colour merge_colour(Colour a, Colour b, double t);

/// True when the value holds a real.
inline bool is_real(const Value& v) { return std::holds_alternative<double>(v); }

/// The value as text, for messages: reals in their shortest round-trip form.
std::string to_text(const Value& v);

}  // namespace rt
