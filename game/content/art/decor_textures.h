#pragma once
// Pictures of the scene decorations, painted in code: the pages of the flipbooks (a hand swiping to steer,
// a spinning coin) and the rings and glows that blink.

#include <string>
#include <vector>

namespace content {

// Registers every decoration texture once.
void RegisterDecorTextures();

// Pages of the flipbooks, in order.
std::vector<std::string> steerHintPages();
std::vector<std::string> coinSpinPages();

inline constexpr const char* kDecorRing = "decor_ring";
inline constexpr const char* kDecorGlow = "decor_glow";

}  // namespace content
