#pragma once

#include <cstdint>

namespace passerelle::sim {

// The world's one source of chance: the same seed gives the same run on every compiler and
// system (the standard distributions do not promise that).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, n); 0 when n is 0.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }
    // In [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    // True with probability `per` in a thousand.
    bool chance(int perThousand) { return static_cast<int>(below(1000)) < perThousand; }
    // A new generator for one part of the world, so that adding draws to one part does not
    // shift every other.
    Random split() { return Random(next()); }

private:
    std::uint64_t state_;
};

} // namespace passerelle::sim
