// The game's one random generator: seeded explicitly in tests, from entropy in play.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    /// Restarts the sequence from a seed.
    void seed(std::uint64_t s) { engine_.seed(s); }
    /// Reseeds from entropy in play; when deterministic, from the generator itself so runs repeat.
    void randomize();
    void set_deterministic(bool on) { deterministic_ = on; }

    /// A uniform integer from 0 to n inclusive (n may be negative: n to 0).
    double irandom(double n);
    /// A uniform integer from a to b inclusive.
    double irandom_range(double a, double b);
    /// A uniform real in [0, x).
    double random(double x);
    /// A uniform real in [a, b).
    double random_range(double a, double b);
    /// One of the values, each listed entry equally likely (duplicates count twice).
    double choose(std::initializer_list<double> values);
    /// A gaussian sample with mean 0 and deviation 1.
    double gaussian();

private:
    std::mt19937_64 engine_;
    bool deterministic_ = false;
};

}  // namespace rt
