#pragma once
// The per-vehicle upgrade table in the store: roller speed, roller spike and tractor speed of vehicles 1 to
// 10, each with its current value, bounds and upgrade level.

#include <string>
#include <string_view>

#include "game/data/game_counts.h"
namespace upgrade_tuning {

inline constexpr int kVehicles = game_counts::kVehicles;
inline constexpr int MAX_Upgrade = 4;
inline constexpr std::string_view kFirstRunMarker = "FirstTime_SHOP_DEFAULT_Value_SET_NEW";

// "UPG_TRACTOR_" + n + "_SPEED" and friends; n is the one-based vehicle number.
std::string rollerSpeedKey(int n, std::string_view suffix = "");
std::string rollerSpikeKey(int n, std::string_view suffix = "");
std::string tractorSpeedKey(int n, std::string_view suffix = "");

// Writes the first-run table and then the marker, unless the marker is already set.
void WriteFirstRunDefaults();

}  // namespace upgrade_tuning
