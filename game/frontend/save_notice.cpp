/*
 * Shows or hides a warning panel and its text depending on whether progress is at risk of not
 * being saved. Awake and every Update run the same refresh, which asks the save store and returns
 * early while the panel already matches the answer.
 */
#include "game/frontend/save_notice.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

std::string SaveNotice::detail(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::DiskFull:
            return "The disk is full. It saves again once there is room.";
        case SaveProblem::DiskError:
            return "The disk reported an error. It keeps trying.";
        case SaveProblem::Locked:
            return "Another program is using the save file.";
        case SaveProblem::ReadOnly:
            return "The save folder cannot be written.";
        case SaveProblem::CannotOpen:
            return "The save file cannot be opened.";
        case SaveProblem::Unusable:
            return "The save file cannot be used this session.";
        case SaveProblem::Failed:
            return "Saving failed. It keeps trying.";
        case SaveProblem::None:
            break;
    }
    return {};
}

void SaveNotice::Awake() {
    refresh();
}

void SaveNotice::Update() {
    refresh();
}

void SaveNotice::refresh() {
    const SaveProblem now = SaveStore::progressAtRisk() ? SaveStore::health().problem : SaveProblem::None;
    // The panel's own state is compared too, so one left on in the scene or switched by other code
    // is put right at the next refresh.
    if (now == shown_ && panel && panel->activeSelf() == (now != SaveProblem::None)) {
        return;
    }
    shown_ = now;
    if (detailText) {
        detailText->setText(detail(now));
    }
    if (panel) {
        panel->SetActive(now != SaveProblem::None);
    }
}
