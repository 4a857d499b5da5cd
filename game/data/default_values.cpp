#include "game/data/default_values.h"

#include "engine/platform/save_store.h"

void DefaultValues::Awake() {
    if (SaveStore::GetInt("Default_Values") == 100) {
        return;
    }
    // Anything else means a fresh install or a store cleared from outside: start over completely.
    SaveStore::DeleteAll();
    SaveStore::SetFloat("Sound", 1.0f);
    SaveStore::SetFloat("Music", 1.0f);
    SaveStore::SetInt("Current_Level", 0);
    SaveStore::SetInt("Player_Index", 0);
    SaveStore::SetInt("Car_1_Own", 1);
    SaveStore::SetInt("Level_Completed", 0);
    SaveStore::SetInt("Total_Coins", 500);
    SaveStore::SetInt("Default_Values", 100);
}
