#pragma once
// What each garage vehicle costs, in garage order (the first comes free). Tuned so that a player who buys
// each vehicle when a level first asks for it replays some levels to afford it: see docs/balance.md.

#include <array>

#include "game/data/game_counts.h"
namespace content {

inline constexpr std::array<int, game_counts::kVehicles> kVehiclePrices{0,     3500,  7000,  12000, 19000,
                                                                        26000, 32000, 38000, 45000, 52000};

}  // namespace content
