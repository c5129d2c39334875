/*
 * Blends two packed colours and gives a value's text, returning a held string unchanged.
 */
#include "platform/value.h"

#include <charconv>
#include <cmath>

namespace rt {

Colour merge_colour(Colour a, Colour b, double t) {
    // Rounds to nearest, halves away from zero: 0 to 255 at t = 0.5 gives 128.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return make_colour(mix(colour_red(a), colour_red(b)), mix(colour_green(a), colour_green(b)),
                       mix(colour_blue(a), colour_blue(b)));
}

std::string to_text(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(v));
    return std::string(buf, r.ptr);
}

}  // namespace rt
