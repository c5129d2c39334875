// Whole numbers from game numbers. Every game number is a double, and those that come from a
// save, a settings file, a scenario or the touch screen can be anything (NaN, 1e300), where a
// plain conversion to an integer type is undefined: these hold the value to the type's range.
#pragma once
#include <concepts>
#include <limits>

namespace rt {

/// v as a T, cut toward zero and held to T's range; NaN gives 0.
template <std::integral T>
constexpr T saturate(double v) {
    using limits = std::numeric_limits<T>;
    if (v != v) return 0;
    if (v <= double(limits::min())) return limits::min();
    if (v >= double(limits::max())) return limits::max();
    return T(v);
}

/// v as an int, cut toward zero and held to the int range; NaN gives 0.
constexpr int to_int(double v) { return saturate<int>(v); }

}  // namespace rt
