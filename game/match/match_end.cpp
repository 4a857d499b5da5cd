#include "game/match/game_manager.h"

#include "engine/ui/rect_transform.h"
#include "game/match/match_internal.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;
using match_internal::hide;

void GameManager::endMatch(const std::string& msg) {
    if (matchOver_) {
        return;
    }
    matchOver_ = true;
    StopTimerAndSound();
    endMessage_ = msg;
    isLevelComplete = LVL_CurrentStone >= targetValue();
    // The result screens, the banking of loads and the coin reward (GameOver) start here (next issue).
}

Coroutine GameManager::GameOver(std::string /*msg*/) {
    co_return;
}
Coroutine GameManager::showGameOverScreen(float /*delay*/) {
    co_return;
}
Coroutine GameManager::GotoHome(float /*delay*/) {
    co_return;
}
void GameManager::BT_Sell_click() {}
void GameManager::playCalculationSound() {}
void GameManager::BT_Home() {}
void GameManager::BT_Collect2x() {}
void GameManager::CoinsDouble() {}
void GameManager::OnDestroy() {}
