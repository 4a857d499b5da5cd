#pragma once
// A small generator for placing scenery: scenery must not draw from the game's shared one (a seeded match
// would change), and must come out the same on every run.

#include <cstdint>

namespace content {

class Scatter {
public:
    // The salt keeps two users seeded with the same number from scattering alike.
    Scatter(std::uint32_t seed, std::uint32_t salt) : state_(seed * 2654435761u + salt) {}

    float next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        const float u = static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
        return lo + (hi - lo) * u;
    }

private:
    std::uint32_t state_;
};

}  // namespace content
