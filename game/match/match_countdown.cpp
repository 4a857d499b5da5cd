#include "game/match/match_countdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/match/game_manager.h"

namespace {

// The steps: 3, 2, 1, then GO (3).
constexpr int kGoStep = 3;
const char* const kSteps[] = {"3", "2", "1", "GO!"};

}  // namespace

std::string MatchCountdown::goalText(long long crops) {
    return "Cut " + ui::thousands(crops) + " crops before the clock runs out";
}

void MatchCountdown::Start() {
    // Held from the match's first frame on. That frame's time ran before any Start, as it does in a match
    // without the count, so from GO on the match is the very one it would have been.
    if (enabled) {
        Time::hold(TimeHold::Countdown);
        counting_ = true;
    }
    if (panel) {
        panel->SetActive(counting_);
    }
    if (!counting_) {
        setEnabled(false);
        return;
    }
    show(0);
}

void MatchCountdown::Update() {
    if (!goalSet_) {
        // The match controller knows its target after its Start, which ran before this first Update.
        goalSet_ = true;
        const GameManager* gm = GameManager::instance.get();
        const long long crops = gm ? std::llround(gm->LVL_Target) : 0;
        if (goal) {
            goal->setText(crops > 0 ? goalText(crops) : std::string());
        }
        Debug::Log("match start: " + (goal ? goal->text() : std::string()));
    }
    // A pause or an ad over the count stops it too, and the count makes way for their cards.
    const bool waiting = Time::isHeld(TimeHold::Pause) || Time::isHeld(TimeHold::Ad);
    if (panel && panel->activeSelf() == waiting) {
        panel->SetActive(!waiting);
    }
    if (waiting) {
        return;
    }
    elapsed_ += Time::unscaledDeltaTime();
    const int step = std::min(kGoStep + 1, static_cast<int>(elapsed_ / kStepSeconds));
    if (step < kGoStep) {
        show(step);
        return;
    }
    if (counting_) {
        counting_ = false;
        show(kGoStep);
        Time::release(TimeHold::Countdown);
    }
    if (elapsed_ >= kGoStep * kStepSeconds + kGoSeconds) {
        finish();
    }
}

void MatchCountdown::OnDestroy() {
    // A scene left mid-count must not leave the next one standing still.
    if (counting_) {
        Time::release(TimeHold::Countdown);
        counting_ = false;
    }
}

void MatchCountdown::show(int step) {
    if (step == shownStep_) {
        return;
    }
    shownStep_ = step;
    if (number) {
        number->setText(kSteps[step]);
    }
    // The goal and the controls go with GO: from then on the HUD says it.
    const bool go = step >= kGoStep;
    if (goal && go) {
        goal->gameObject()->SetActive(false);
    }
    if (controls && go) {
        controls->gameObject()->SetActive(false);
    }
    Debug::Log(std::string("match start: ") + kSteps[step]);
}

void MatchCountdown::finish() {
    if (panel) {
        panel->SetActive(false);
    }
    setEnabled(false);
}
