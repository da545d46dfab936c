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
    float range(float lo, float hi) { return between(lo, hi, gen_()); }
    /// Where one draw of the generator lands in [lo, hi]: its least value gives lo, its greatest hi.
    static float between(float lo, float hi, std::uint64_t draw) {
        // Dividing by the generator's span, not one past it, makes both ends reachable.
        double u = static_cast<double>(draw - std::mt19937_64::min()) /
                   static_cast<double>(std::mt19937_64::max() - std::mt19937_64::min());
        return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace sidearm
