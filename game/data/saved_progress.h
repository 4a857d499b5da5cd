#pragma once
// The saved values the game uses as indices and amounts, read through one checked door: a save edited
// by hand must not name a vehicle or a level that is not there, nor push the balance past what an int
// holds.

#include <cstdint>

namespace saved_progress {

// "Player_Index", the vehicle in hand (0 to 9). One that names no vehicle is reset to the first in the
// save, with a log line.
int vehicleIndex();
// "Current_Level", the level the menu offers (0 to 9); one that names no level is reset to the first.
int level();
// Adds `amount` (negative to spend) to "Total_Coins", holding the balance within an int.
void addCoins(std::int64_t amount);
// `value` held within an int.
std::int32_t saturated(std::int64_t value);

}  // namespace saved_progress
