#include "game/match/game_manager.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/match/match_internal.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;

void GameManager::CheckCollection(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= states.size()) {
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    // A destroyed opponent awaiting its replacement keeps the share it had.
    if (TractorMovement* vehicle = at(totalPlayers, index)) {
        const float target = targetValue();
        states[slot] = target > 0 ? static_cast<float>(vehicle->totalCollection * 100) / target : 0.0f;
    }
    if (Text* label = at(collectionText, index)) {
        label->setText(Format::Fixed(states[slot], 2) + "%");
    }
    // By position, not by slot: after a tick the list is back in slot order until the next sort.
    if (slot < sortedStates.size()) {
        GameObject* box = at(collectionBoxes, index);
        sortedStates[slot] = States(index, states[slot], box ? box->GetComponent<RectTransform>() : nullptr);
    }
}

int GameManager::sortByValue(const States& a, const States& b) {
    return a.value > b.value ? -1 : (a.value < b.value ? 1 : 0);
}

void GameManager::sortStandings() {
    // Stable, so vehicles level on points keep their order instead of swapping places every frame.
    std::stable_sort(sortedStates.begin(), sortedStates.end(),
                     [](const States& a, const States& b) { return sortByValue(a, b) < 0; });
    const float t = 2 * Time::deltaTime();
    for (std::size_t r = 0; r < sortedStates.size(); ++r) {
        const States& s = sortedStates[r];
        if (RectTransform* box = s.box.get()) {
            if (r < xPosOfBoxes.size()) {
                Vector2 corner = box->offsetMin();
                corner.x = Mathf::Lerp(corner.x, xPosOfBoxes[r], t);
                box->setOffsetMin(corner);
            }
            if (r < yPosOfBoxes.size()) {
                Vector2 anchored = box->anchoredPosition();
                anchored.y = Mathf::Lerp(anchored.y, yPosOfBoxes[r], t);
                box->setAnchoredPosition(anchored);
            }
        }
        if (Text* rank = at(stateNoText, static_cast<int>(r))) {
            rank->setText(std::to_string(s.index + 1));
        }
    }
}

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
