#include "game/match/game_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/save_store.h"
#include "engine/ui/text.h"
#include "game/ads/ads_controller.h"
#include "game/data/sound_manager.h"
#include "game/match/match_internal.h"
#include "game/match/revive_spot.h"
#include "game/vehicles/tractor_movement.h"

using match_internal::at;
using match_internal::hide;
using match_internal::show;

namespace {

constexpr const char* kReviveInvoke = "DecreaseReviveTimer";
constexpr float kOfferDelay = 1.0f;
constexpr float kCountdownDelay = 0.2f;
constexpr float kCountdownPeriod = 1.0f;
// The clock picks up a little sooner than a full second after a revive.
constexpr float kClockRestartDelay = 0.5f;
constexpr const char* kCrashedMessage = "VEHICLE CRASHED";

}  // namespace

void GameManager::playerCrash() {
    // The sensor reports a crash once; anything else asking again while the crash is handled changes nothing.
    if (matchOver_ || crashHalted_) {
        return;
    }
    // The target was reached before the crash: the match is won and ends as won, with nothing to revive.
    if (LVL_CurrentStone >= targetValue()) {
        LVL_CurrentStone = targetValue();
        hide(joyStickArea);
        endMatch("");
        return;
    }
    crashHalted_ = true;
    StopTimerAndSound();
    hide(GamePanel);
    // A stick left drawn under the crash panel reads as if it still steered.
    hide(joyStickArea);
    StartCoroutine(CheckReviveTime());
}

Coroutine GameManager::CheckReviveTime() {
    co_await WaitForSeconds(kOfferDelay);
    if (matchOver_) {
        co_return;
    }
    if (remTime <= 0) {
        // No time to give back: decided as a time-out.
        endMatch("");
        co_return;
    }
    if (reviveCount != 0) {
        BT_Revive_Close_Click();
        co_return;
    }
    if (!RevivePanel) {
        Debug::LogError("GameManager: no revive panel in the scene; the offer runs out unseen");
    }
    show(RevivePanel);
    Debug::Log("revive offered for " + std::to_string(startTime) + " s");
    if (reviveTimeText) {
        reviveTimeText->setText(std::to_string(startTime));
    }
    reviveOfferOpen_ = true;
    InvokeRepeating(
        kReviveInvoke, [this] { DecreaseReviveTimer(); }, kCountdownDelay, kCountdownPeriod);
    reviveCount = reviveCount + 1;
}

void GameManager::DecreaseReviveTimer() {
    if (startTime == 0) {
        BT_Revive_Close_Click();
        return;
    }
    if (reviveTimeText) {
        reviveTimeText->setText(std::to_string(startTime));
    }
    startTime = startTime - 1;
}

void GameManager::BT_Revive_Click() {
    BT_Click_Sound();
    // The countdown is not stopped here: a video that cannot be shown leaves it running out.
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowRewardedVideo();
    }
}

void GameManager::Continue_After_Watching_Video() {
    // A reward that arrives after the offer closed (the countdown ran out during the video) must not bring a
    // finished match back to life.
    if (!reviveOfferOpen_ || matchOver_) {
        Debug::LogWarning("GameManager: a revive was paid while no revive offer was open; ignored");
        return;
    }
    reviveOfferOpen_ = false;
    crashHalted_ = false;
    CancelInvoke(kReviveInvoke);
    hide(RevivePanel);

    AudioListener::setVolume(SaveStore::GetFloat("Sound"));
    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        if (audio->Harvest_Engine) {
            audio->Harvest_Engine->Play();
        }
    }
    CHK_GAME_OVER = 0;
    if (TractorMovement* vehicle = at(totalPlayers, 0)) {
        revive_spot::Apply(*vehicle, revive_spot::Find(*vehicle));
        vehicle->SpawnAgianPlayer();
    } else {
        Debug::LogError("GameManager: the player's vehicle is gone; the revive has nothing to bring back");
    }
    show(GamePanel);
    show(joyStickArea);
    // The time left is what it was at the crash.
    startClock(kClockRestartDelay);
}

void GameManager::BT_Revive_Close_Click() {
    reviveOfferOpen_ = false;
    CancelInvoke(kReviveInvoke);
    hide(RevivePanel);
    endMatch(kCrashedMessage);
}

void GameManager::BT_Click_Sound() {
    Sound_Manager* audio = Sound_Manager::instance.get();
    if (audio && isSound && audio->BT_Sound) {
        audio->BT_Sound->Play();
    }
}
