#pragma once
// The random source of scene decorations. It is kept apart from the game's shared generator, so that a
// seeded match plays the same whether or not its scene has decorations, and however many it has.

#include <cstdint>

namespace DecorRandom {
// Restarts the sequence; until then it is seeded from the system's entropy.
void InitState(std::uint64_t seed);
// Uniform integer in [a, b); a when b <= a.
int Range(int a, int b);
}  // namespace DecorRandom
