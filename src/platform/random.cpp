/*
 * Draws numbers from one shared engine through short-lived distributions, so a seed repeats a run
 * only if the same calls come in the same order.
 */
#include "platform/random.h"

#include <cmath>

namespace rt {

void Random::randomize() {
    if (deterministic_) {
        engine_.seed(engine_());
        return;
    }
    std::random_device rd;
    engine_.seed((std::uint64_t(rd()) << 32) ^ rd());
}

double Random::irandom_range(double a, double b) {
    // Both ends are floored after sorting: 2.7 and -1.2 give -2 to 2.
    auto lo = std::int64_t(std::floor(std::min(a, b)));
    auto hi = std::int64_t(std::floor(std::max(a, b)));
    return double(std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_));
}

double Random::irandom(double n) { return irandom_range(0, n); }

double Random::random(double x) { return random_range(0, x); }

double Random::random_range(double a, double b) {
    // Equal ends return without advancing the engine.
    if (a == b) return a;
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    return a + (b - a) * u;
}

double Random::choose(std::initializer_list<double> values) {
    if (values.size() == 0) return 0;
    auto i = std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(engine_);
    return *(values.begin() + i);
}

// A fresh distribution each time keeps no spare sample that would outlive a reseed.
double Random::gaussian() { return std::normal_distribution<double>(0.0, 1.0)(engine_); }

}  // namespace rt
