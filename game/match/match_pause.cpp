/*
 * Stops and restarts a running match around one flag, paused_. Pause sets it, takes the Pause hold
 * on time and shows the panel; resuming, confirming the quit and destruction each clear it and
 * give the hold back, so holds and releases stay paired. Update turns key presses into the same
 * calls the panel's buttons use.
 */
#include "game/match/match_pause.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/slider.h"
#include "game/data/sound_manager.h"
#include "game/match/game_manager.h"
#include "game/match/match_internal.h"

using match_internal::hide;
using match_internal::show;

namespace {

constexpr const char* kMenuScene = "Splash";

float storedLevel(const char* key) {
    // A clamp lets a NaN through, so a value that is not finite becomes 0 instead; a stored 1.5
    // reads as 1.
    const float v = SaveStore::GetFloat(key);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

void MatchPause::Awake() {
    if (!instance) {
        instance = this;
    }
}

void MatchPause::OnDestroy() {
    // A match left while paused must not leave the menu frozen.
    if (paused_) {
        Time::release(TimeHold::Pause);
        paused_ = false;
        Screen::calm = false;
    }
}

bool MatchPause::canPause() const {
    const GameManager* gm = GameManager::instance.get();
    return gm && !gm->matchOver();
}

void MatchPause::Update() {
    if (pauseButton) {
        // Worked out again each frame, so the button goes away once the match is over without
        // anyone telling this class.
        pauseButton->SetActive(!paused_ && canPause());
    }
    const bool back = Input::GetBackKeyDown();
    const bool pauseKey = Input::GetPauseKeyDown();
    if (!back && !pauseKey) {
        return;
    }
    if (!paused_) {
        // Pause checks canPause itself, so a key pressed after the match has ended does nothing.
        Pause();
    } else if (HelpCard && HelpCard->activeSelf() && !pauseKey) {
        // Back closes the card and leaves the pause panel up; Start resumes from anywhere.
        hide(HelpCard);
        Debug::Log("menu back: closed " + HelpCard->name());
    } else if (ConfirmPanel && ConfirmPanel->activeSelf()) {
        // Back out of the question first; Start answers nothing and resumes.
        if (pauseKey) {
            BT_Resume();
        } else {
            BT_Quit_Cancel();
        }
    } else {
        BT_Resume();
    }
}

void MatchPause::OnApplicationPause(bool paused) {
    // Coming back leaves the panel up: the player resumes when ready.
    if (paused) {
        Pause();
    }
}

void MatchPause::Pause() {
    // A call while already paused stops here: it takes no second hold on time and leaves an open
    // confirm question in place.
    if (paused_ || !canPause()) {
        return;
    }
    paused_ = true;
    Debug::Log("match paused");
    Time::hold(TimeHold::Pause);
    Screen::calm = true;
    if (!SaveStore::commit()) {
        Debug::LogWarning("pause: the store could not be written; progress stays in memory");
    }
    if (soundSlider) {
        // Set without a change event, so showing the saved level does not count as the player
        // moving the slider.
        soundSlider->SetValueWithoutNotify(storedLevel("Sound"));
    }
    if (musicSlider) {
        musicSlider->SetValueWithoutNotify(storedLevel("Music"));
    }
    hide(ConfirmPanel);
    show(PausePanel);
    hide(pauseButton);
}

void MatchPause::closePanels() {
    hide(HelpCard);
    hide(ConfirmPanel);
    hide(PausePanel);
}

void MatchPause::BT_Resume() {
    // Pause took no hold in this state, so the release below must not run.
    if (!paused_) {
        return;
    }
    if (GameManager* gm = GameManager::instance.get()) {
        gm->BT_Click_Sound();
    }
    closePanels();
    paused_ = false;
    Time::release(TimeHold::Pause);
    Screen::calm = false;
    Debug::Log("match resumed");
}

void MatchPause::BT_Quit() {
    if (!paused_) {
        return;
    }
    if (GameManager* gm = GameManager::instance.get()) {
        gm->BT_Click_Sound();
    }
    // The match stays paused under the question: cancelling hides just this panel, confirming
    // loads the menu.
    show(ConfirmPanel);
}

void MatchPause::BT_Quit_Cancel() {
    if (GameManager* gm = GameManager::instance.get()) {
        gm->BT_Click_Sound();
    }
    hide(ConfirmPanel);
}

void MatchPause::BT_Quit_Confirm() {
    if (!paused_) {
        return;
    }
    Debug::Log("match abandoned from the pause panel");
    closePanels();
    // Cleared before the scene changes, so OnDestroy does not release the hold a second time.
    paused_ = false;
    Time::release(TimeHold::Pause);
    Screen::calm = false;
    SceneManager::LoadScene(kMenuScene);
}

void MatchPause::SoundLevelChanged(float value) {
    SaveStore::SetFloat("Sound", std::clamp(value, 0.0f, 1.0f));
    if (GameManager* gm = GameManager::instance.get()) {
        gm->SoundSettingChanged();
    }
}

void MatchPause::MusicLevelChanged(float value) {
    SaveStore::SetFloat("Music", std::clamp(value, 0.0f, 1.0f));
    // The match's own music follows the setting from the next frame; the menu's picks it up on the way back.
}
