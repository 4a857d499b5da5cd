#pragma once
// Every key the game keeps in its store, with the one type each is used with: fixed names ("Total_Coins")
// and composed families ("Car_" + n + "_Own", "UPG_ROLLER_" + n + "_SPEED_MAX"), with their numbers in the
// ranges the game uses and written as the game writes them (plain decimal, no leading zeros).

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/save_store.h"

namespace save_keys {

// The type the game reads `key` with; nothing for a key the game never reads.
std::optional<SaveType> catalogueType(std::string_view key);

// The values a key of the catalogue can hold and mean something: an index names a vehicle or a level,
// a balance is not negative, an upgrade level is one the shop has. Keys without such a meaning (markers,
// tuning values) take any value of their type.
struct ValueRange {
    double lo;
    double hi;
};
ValueRange catalogueRange(std::string_view key);

// The highest upgrade level a slot holds: the shop's four purchases on top of the first level.
inline constexpr int kTopUpgradeSlot = 5;

}  // namespace save_keys
