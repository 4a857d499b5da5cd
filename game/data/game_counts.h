#pragma once
// How many levels and garage vehicles the game has. Every table of levels or vehicles is sized from these
// or checked against them at compile time, so adding one is a change here and in the tables the build
// names.

namespace game_counts {
inline constexpr int kLevels = 10;    // the catalogue (assets/levels.json) must hold exactly this many
inline constexpr int kVehicles = 10;  // the garage's vehicles, numbered 0 .. kVehicles - 1
}  // namespace game_counts
