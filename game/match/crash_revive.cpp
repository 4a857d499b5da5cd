#include "game/match/game_manager.h"

#include "engine/ui/rect_transform.h"
#include "game/match/match_internal.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;
using match_internal::hide;

void GameManager::playerCrash() {
    if (matchOver_) {
        return;
    }
    StopTimerAndSound();
    hide(GamePanel);
    // The revive offer (CheckReviveTime) replaces this direct end in the next issue.
    endMatch(remTime <= 0 ? "" : "VEHICLE CRASHED");
}

Coroutine GameManager::CheckReviveTime() {
    co_return;
}
void GameManager::DecreaseReviveTimer() {}
void GameManager::BT_Revive_Click() {}
void GameManager::BT_Revive_Close_Click() {}
void GameManager::Continue_After_Watching_Video() {}
void GameManager::BT_Click_Sound() {}
