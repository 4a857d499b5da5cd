/*
 * Reads saved indices with a bounds check and changes the coin total without wrapping. Both index
 * readers share checkedIndex, which writes its repair back to the store; addCoins reads, adds,
 * clamps through saturated and writes the result back.
 */
#include "game/data/saved_progress.h"

#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/save_store.h"
#include "game/data/game_counts.h"

namespace saved_progress {

namespace {

int checkedIndex(std::string_view key, int count, std::string_view what) {
    const int stored = SaveStore::GetInt(key);
    if (stored >= 0 && stored < count) {
        return stored;
    }
    Debug::LogWarning("the saved " + std::string(key) + " " + std::to_string(stored) + " names no " +
                      std::string(what) + " (0 to " + std::to_string(count - 1) + "); it is reset to 0");
    // Stored as well as returned, so the next read finds a valid index and stays quiet.
    SaveStore::SetInt(key, 0);
    return 0;
}

}  // namespace

int vehicleIndex() {
    return checkedIndex("Player_Index", game_counts::kVehicles, "vehicle");
}

int level() {
    return checkedIndex("Current_Level", game_counts::kLevels, "level");
}

std::int32_t saturated(std::int64_t value) {
    constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value > top ? top : value < bottom ? bottom : value);
}

void addCoins(std::int64_t amount) {
    // Widened before adding, so 2147483000 plus 1000 is stored as 2147483647 instead of
    // overflowing.
    SaveStore::SetInt("Total_Coins", saturated(std::int64_t{SaveStore::GetInt("Total_Coins")} + amount));
}

}  // namespace saved_progress
