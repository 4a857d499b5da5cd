#include "game/match/game_manager.h"

#include "engine/ui/rect_transform.h"
#include "game/match/match_internal.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;
using match_internal::hide;

// The tally and the easing of the boxes.
void GameManager::CheckCollection(int /*index*/) {}

int GameManager::sortByValue(const States& a, const States& b) {
    return a.value > b.value ? -1 : (a.value < b.value ? 1 : 0);
}

void GameManager::sortStandings() {}

void GameManager::AddInList(const std::vector<Ref<GameObject>>& bodyPart) {
    for (std::size_t i = 1; i < bodyPart.size(); ++i) {
        if (GameObject* part = bodyPart[i].get()) {
            nodes.emplace_back(part->transform());
        }
    }
    SetAITarget();
}

// One cart to one opponent per event; opponents take turns and the player never gets one.
void GameManager::SetAITarget() {
    aiTargetIndex = aiTargetIndex + 1;
    if (aiTargetIndex >= static_cast<int>(totalPlayers.size())) {
        aiTargetIndex = 1;
    }
    TractorMovement* t = at(totalPlayers, aiTargetIndex);
    if (!t || t->target) {
        return;
    }
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (Transform* node = it->get()) {
            t->target = node->gameObject();
            nodes.erase(it);
            return;
        }
    }
}
