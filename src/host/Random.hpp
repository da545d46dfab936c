#pragma once
// Seeded random numbers: a headless run with a fixed frame time and seed repeats exactly.
#include <cstdint>
#include <random>

namespace sidearm {

/// Uniform random numbers from one seeded generator.
class Random {
public:
    /// A generator with this seed.
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    /// Start over from a seed.
    void seed(std::uint64_t s) { gen_.seed(s); }
    /// A float uniform in the closed range [lo, hi].
    float range(float lo, float hi) {
        // Dividing by the generator's maximum makes both ends reachable.
        double u = static_cast<double>(gen_() - std::mt19937_64::min()) /
                   static_cast<double>(std::mt19937_64::max() - std::mt19937_64::min());
        return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
    }
    /// An integer uniform in the closed range [lo, hi].
    int rangeInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

private:
    std::mt19937_64 gen_;
};

}  // namespace sidearm
