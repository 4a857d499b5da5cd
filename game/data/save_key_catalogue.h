#pragma once
// Every key the game keeps in its store, with the one type each is used with: fixed names ("Total_Coins")
// and composed families ("Car_" + n + "_Own", "UPG_ROLLER_" + n + "_SPEED_MAX"), with their numbers in the
// ranges the game uses and written as the game writes them (plain decimal, no leading zeros).

#include <optional>
#include <string_view>

#include "engine/platform/save_store.h"

namespace save_keys {

// The type the game reads `key` with; nothing for a key the game never reads.
std::optional<SaveType> catalogueType(std::string_view key);

}  // namespace save_keys
