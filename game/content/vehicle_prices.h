#pragma once
// What each garage vehicle costs, in garage order (the first comes free). Tuned so that a player who buys
// each vehicle when a level first asks for it replays some levels to afford it: see docs/balance.md.

#include <array>

namespace content {

inline constexpr std::array<int, 10> kVehiclePrices{0,     4000,  8000,  14000, 22000,
                                                    30000, 36000, 42000, 50000, 60000};

}  // namespace content
