#pragma once
// The ground's own patterns, painted in code: grey maps that the paint's colour multiplies. "soil_furrows"
// (one ridge and furrow across, repeating), "grass_tufts" (soft blotches of lighter and darker grass).

namespace content {

inline constexpr const char* kSoilFurrows = "soil_furrows";
inline constexpr const char* kGrassTufts = "grass_tufts";

// Into the texture library, once.
void RegisterGroundTextures();

}  // namespace content
