#include "game/match/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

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
    // The slot's own record, wherever the ranking has put it: the order shown never jumps back to slots.
    for (States& s : sortedStates) {
        if (s.index == index) {
            s.value = states[slot];
            if (!s.box) {
                GameObject* box = at(collectionBoxes, index);
                s.box = box ? box->GetComponent<RectTransform>() : nullptr;
            }
            return;
        }
    }
}

int GameManager::sortByValue(const States& a, const States& b) {
    return a.value > b.value ? -1 : (a.value < b.value ? 1 : 0);
}

namespace {

// A standings box as the easing sees it: its corners (offsets from the top-right anchor) and where it heads.
struct Row {
    RectTransform* box = nullptr;
    Vector2 min, max;
    float goalLeft = 0, goalTop = 0, goalRight = 0;
};

constexpr float kLaneGap = 8;
// Stepping aside is quicker than moving up or down, so the ranking is not held up for long.
constexpr float kAsideRate = 8;
constexpr float kSettle = 0.01f;

bool overlap(const Row& a, const Row& b) {
    constexpr float e = 0.01f;
    return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e && b.min.y < a.max.y - e;
}

bool clearOfOthers(const std::vector<Row>& rows, std::size_t self, const Row& moved) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k != self && rows[k].box && overlap(moved, rows[k])) {
            return false;
        }
    }
    return true;
}

float towards(float from, float to, float t) {
    const float v = Mathf::Lerp(from, to, t);
    return std::fabs(to - v) < kSettle ? to : v;
}

}  // namespace

void GameManager::sortStandings() {
    // Stable, so vehicles level on points keep their order instead of swapping places every frame.
    std::stable_sort(sortedStates.begin(), sortedStates.end(),
                     [](const States& a, const States& b) { return sortByValue(a, b) < 0; });
    const float t = std::min(1.0f, 2 * Time::deltaTime());
    const float tAside = std::min(1.0f, kAsideRate * Time::deltaTime());

    std::vector<Row> rows(sortedStates.size());
    for (std::size_t r = 0; r < sortedStates.size(); ++r) {
        RectTransform* box = sortedStates[r].box.get();
        if (!box || !box->gameObject()->activeInHierarchy() || r >= xPosOfBoxes.size() ||
            r >= yPosOfBoxes.size()) {
            continue;
        }
        rows[r].box = box;
        rows[r].min = box->offsetMin();
        rows[r].max = box->offsetMax();
        if (boxRight_ == 0) {
            boxRight_ = rows[r].max.x;  // every box starts at the column's right edge
        }
    }
    // Boxes that must pass each other go side by side: a box steps aside by one lane for each box below it
    // in the ranking still above it on the screen. Two boxes that cross never share a lane, and every move
    // that would make boxes overlap waits a frame, so the rows never cover each other.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].box) {
            continue;
        }
        int lane = 0;
        const float centre = (rows[r].min.y + rows[r].max.y) * 0.5f;
        for (std::size_t k = r + 1; k < rows.size(); ++k) {
            lane += rows[k].box && (rows[k].min.y + rows[k].max.y) * 0.5f > centre ? 1 : 0;
        }
        const float width = boxRight_ - xPosOfBoxes[r];
        const float shift = static_cast<float>(lane) * (boxRight_ - xPosOfBoxes.back() + kLaneGap);
        rows[r].goalRight = boxRight_ - shift;
        rows[r].goalLeft = rows[r].goalRight - width;
        rows[r].goalTop = yPosOfBoxes[r];
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        if (!row.box) {
            continue;
        }
        Row across = row;
        // Only stepping aside is quick; the leader's stick-out eases at the ranking's own pace.
        const float rate = row.goalRight != row.max.x ? tAside : t;
        across.min.x = towards(row.min.x, row.goalLeft, rate);
        across.max.x = towards(row.max.x, row.goalRight, rate);
        if (clearOfOthers(rows, r, across)) {
            row = across;
        }
        Row along = row;
        const float height = row.max.y - row.min.y;
        along.max.y = towards(row.max.y, row.goalTop, t);
        along.min.y = along.max.y - height;
        if (clearOfOthers(rows, r, along)) {
            row = along;
        }
        row.box->setOffsetMin(row.min);
        row.box->setOffsetMax(row.max);
    }
    for (std::size_t r = 0; r < sortedStates.size(); ++r) {
        if (Text* rank = at(stateNoText, static_cast<int>(r))) {
            rank->setText(std::to_string(sortedStates[r].index + 1));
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
