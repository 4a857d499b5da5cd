/*
 * Turns a saved spike level into a number of active objects: the level lands in Avil, and the
 * objects in All_Spike whose index is below it are switched on. OnEnable decides whether that runs
 * once, repeats or is skipped.
 */
#include "game/upgrades/upg_spike_manager.h"

#include "engine/core/game_object.h"
#include "engine/platform/save_store.h"
#include "game/data/save_keys.h"
#include "game/data/saved_progress.h"
#include "game/upgrades/upgrade_manager.h"

void UPG_SPIKE_Manager::OnEnable() {
    if (!IS_GAMEPLAY) {
        Check_UPG_Spike();
        // Enabled again after being hidden: one repeating check, not two.
        CancelInvoke("Check_UPG_Spike");
        InvokeRepeating(
            "Check_UPG_Spike", [this] { Check_UPG_Spike(); }, 1.0f, 0.1f);
    } else if (transform()->root()->gameObject()->CompareTag("Opponent")) {
        for (const Ref<GameObject>& spike : All_Spike) {
            if (GameObject* g = spike.get()) {
                g->SetActive(true);
            }
        }
    } else {
        Check_UPG_Spike();
    }
}

void UPG_SPIKE_Manager::Check_UPG_Spike() {
    if (IS_GAMEPLAY) {
        Avil = SaveStore::GetInt(
            save_keys::compose("UPG_ROLLER_", saved_progress::vehicleIndex() + 1, "_SPIKE_SLOT"));
    } else if (Upgrade_Manager* shop = Upgrade_Manager::instance.get()) {
        // While no shop instance exists this is skipped and Avil keeps its last value, 1 at first.
        Avil = SaveStore::GetInt(save_keys::compose("UPG_ROLLER_", shop->playerIndex + 1, "_SPIKE_SLOT"));
    }
    for (int k = 0; k < static_cast<int>(All_Spike.size()); ++k) {
        if (GameObject* g = All_Spike[static_cast<size_t>(k)].get()) {
            // Level 3 with five spikes turns indexes 0 to 2 on and 3 and 4 off.
            g->SetActive(k < Avil);
        }
    }
}
