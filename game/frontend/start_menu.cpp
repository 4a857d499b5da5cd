#include "game/frontend/start_menu.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"
#include "engine/ui/text.h"
#include "game/data/sound_manager.h"
#include "game/upgrades/upgrade_tuning.h"

void StartMenu::Start() {
    // The upgrade shop writes the tuning table at its first frame; until that screen exists, the menu does,
    // or a fresh install would start its first match with every vehicle's speed at 0.
    upgrade_tuning::WriteFirstRunDefaults();
    if (coinsText) {
        coinsText->setText(std::to_string(SaveStore::GetInt("Total_Coins")));
    }
    if (levelText) {
        levelText->setText("Level " + std::to_string(SaveStore::GetInt("Current_Level") + 1));
    }
    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        audio->BG_Play();
    }
}

void StartMenu::BT_Play_Click() {
    if (loading_) {
        return;
    }
    loading_ = true;
    if (Sound_Manager* audio = Sound_Manager::instance.get();
        audio && audio->BT_Sound && SaveStore::GetFloat("Sound") > 0) {
        audio->BT_Sound->Play();
    }
    // A match always starts at normal speed, whatever the last screen left behind.
    Time::setTimeScale(1.0f);
    SceneManager::LoadSceneAsync("PlayArea")->allowSceneActivation = true;
}
