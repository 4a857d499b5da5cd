/*
 * Keeps one splitmix64 state for the whole program, which Range advances with each draw. The first
 * draw seeds it from the system unless InitState has already set it.
 */
#include "game/widgets/decor_random.h"

#include <random>

namespace DecorRandom {

namespace {

struct Generator {
    std::uint64_t state = 0;
    bool seeded = false;

    // splitmix64: tiny, and good enough for picking names and poses.
    std::uint64_t next() {
        if (!seeded) {
            std::random_device entropy;
            state = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
            seeded = true;
        }
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

Generator& generator() {
    static Generator g;
    return g;
}

}  // namespace

void InitState(std::uint64_t seed) {
    generator().state = seed;
    generator().seeded = true;
}

int Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    // Widened before subtracting, since b - a can overflow int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r = generator().next();
    // With a span of 10, limit is UINT64_MAX - 5, so the top six values are redrawn; kept, they
    // would favour remainders 0 to 5.
    while (r >= limit) {
        r = generator().next();
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

}  // namespace DecorRandom
