/*
 * Builds the store key for the shown vehicle's values, composing it again when the vehicle number
 * changes.
 */
#include "game/upgrades/shown_vehicle.h"

#include "engine/platform/save_store.h"
#include "game/data/save_keys.h"
#include "game/data/saved_progress.h"
#include "game/upgrades/upgrade_manager.h"

namespace upgrades {

int shownVehicleNumber() {
    if (Upgrade_Manager* shop = Upgrade_Manager::instance.get()) {
        return shop->playerIndex + 1;
    }
    return saved_progress::vehicleIndex() + 1;
}

const std::string& ShownVehicleKey::get() {
    const int n = shownVehicleNumber();
    // n_ starts at -1, which no index from 0 up yields, so the first call composes.
    if (n != n_) {
        n_ = n;
        key_ = save_keys::compose(prefix_, n, suffix_);
    }
    return key_;
}

}  // namespace upgrades
