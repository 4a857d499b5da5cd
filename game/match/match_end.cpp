#include "game/match/game_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/animation.h"
#include "engine/core/camera.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/ads/ads_controller.h"
#include "game/data/sound_manager.h"
#include "game/load/stone_collect_manager.h"
#include "game/match/match_internal.h"
#include "game/vehicles/player_control.h"
#include "game/vehicles/simple_follow_cam.h"
#include "game/vehicles/tractor_movement.h"
#include "game/widgets/count_animation.h"

using match_internal::at;
using match_internal::hide;
using match_internal::show;
using ui::setText;

namespace {

constexpr float kCoinsPerPickup = 0.5f;
// More pickups than this open the sell screen before the result screen.
constexpr float kSellThreshold = 49;
constexpr float kSellDelay = 3;
constexpr float kHomeDelayAfterDouble = 1;
constexpr int kLastLevel = 8;  // a stored level above this wraps to the first
constexpr int kMarkerSet = 100;
constexpr float kSellCamXOffset = 15;
constexpr float kSellCamYOffset = 15;
constexpr float kSellCamZOffset = -25;
constexpr float kSellCamFov = 70;
constexpr Vector3 kSellCamForward{-10, -15, 10};
constexpr const char* kMenuScene = "Splash";

std::string levelKey(const char* prefix, int level) {
    return prefix + std::to_string(level);
}

std::string collectionKey(int level, int kind) {
    return "PlayerCollection_" + std::to_string(level) + "_" + std::to_string(kind);
}

// Levels whose first completion may ask for a rating.
bool asksForRating(int level) {
    return level == 0 || level == 1 || level == 3;
}

// Coins as they reach the balance: whole ones. The screen shows what will be paid, not 22.5 rounded up.
float wholeCoins(float coins) {
    return std::trunc(coins);
}

void playIf(bool isSound, Ref<AudioSource> Sound_Manager::*source) {
    if (!isSound) {
        return;
    }
    if (Sound_Manager* audio = Sound_Manager::instance.get()) {
        if (AudioSource* s = (audio->*source).get()) {
            s->Play();
        }
    }
}

}  // namespace

void GameManager::endMatch(const std::string& msg) {
    StartCoroutine(GameOver(msg));
}

Coroutine GameManager::GameOver(std::string msg) {
    // The clock and a crash may both end the match in the same second; it ends once.
    if (matchOver_) {
        co_return;
    }
    matchOver_ = true;
    endMessage_ = msg;
    StopTimerAndSound();

    const int L = lvlIndex;
    const float target = targetValue();
    for (std::size_t i = 0; i < curLevel.plantSpawn.size(); ++i) {
        const std::string key = collectionKey(L, static_cast<int>(i) + 1);
        const int loads = i < playerCollection.size() ? playerCollection[i] : 0;
        const long long banked = std::max(0, SaveStore::GetInt(key));
        const int v = static_cast<int>(std::min<long long>(banked + loads, curLevel.plantSpawn[i].target));
        SaveStore::SetInt(key, v);
        totalCollection += static_cast<float>(v);
    }

    newCollection = LVL_CurrentStone * kCoinsPerPickup;
    bankCoins();
    setText(CUR_Mining_TXT, Format::General(LVL_CurrentStone));
    setText(Sell_Mining_TXT, Format::General(LVL_CurrentStone) + "/" + Format::General(target));
    SaveStore::SetInt(levelKey("Old_Collection_", L), static_cast<int>(std::trunc(totalCollection)));
    setText(failReasonText, msg);

    if (progressBar) {
        // The result screen is still hidden: the bar takes this maximum when it first wakes.
        progressBar->maxValue = totalTarget;
    }
    totalCollection = std::min(totalCollection, totalTarget);
    // The stored progress is a percentage; the bar counts loads.
    const float oldProgress = SaveStore::GetFloat(levelKey("Old_Progress_", L));
    if (progressBar) {
        progressBar->targetValue = oldProgress / 100.0f * totalTarget;
    }
    SaveStore::SetFloat(levelKey("Old_Progress_", L),
                        totalTarget > 0 ? totalCollection / totalTarget * 100.0f : 0.0f);

    isLevelComplete = LVL_CurrentStone >= target;
    if (isLevelComplete) {
        if (SaveStore::GetInt("Level_Completed") < L + 1) {
            SaveStore::SetInt("Level_Completed", L + 1);
            if (SaveStore::GetInt("Rate_Us_Complete") != kMarkerSet && asksForRating(L) &&
                SaveStore::GetInt("Lvl_" + std::to_string(L) + "_Show") == 0) {
                SaveStore::SetInt("RateUS_Dialog_Open", 1);
            }
        }
        const int stored = SaveStore::GetInt("Current_Level");
        if (stored > kLastLevel) {
            SaveStore::SetInt("Repeat", kMarkerSet);
            SaveStore::SetInt("Current_Level", 0);
        } else {
            SaveStore::SetInt("Current_Level", stored + 1);
        }
        for (std::size_t i = 0; i < curLevel.plantSpawn.size(); ++i) {
            SaveStore::SetInt(collectionKey(L, static_cast<int>(i) + 1), 0);
        }
        SaveStore::SetInt(levelKey("Old_Collection_", L), 0);
        SaveStore::SetFloat(levelKey("Old_Progress_", L), 0.0f);
    }
    Debug::Log("match end: level " + std::to_string(L + 1) + ", " + Format::General(LVL_CurrentStone) + "/" +
               Format::General(target) + " pickups, " + (isLevelComplete ? "complete" : "not complete") +
               ", reward " + Format::General(newCollection) + (msg.empty() ? "" : ", " + msg));

    co_await WaitForSeconds(1);

    hide(GamePanel);
    if (LVL_CurrentStone > kSellThreshold) {
        openSellScreen();
    } else {
        StartCoroutine(showGameOverScreen(0));
    }
}

void GameManager::openSellScreen() {
    sellScreenOpen_ = true;
    const int L = lvlIndex;
    Camera* mainCamera = Camera::main();
    SimpleFollowCam* cam = mainCamera ? mainCamera->GetComponent<SimpleFollowCam>() : nullptr;
    if (!cam) {
        Debug::LogError("GameManager: the main camera has no follow camera; the sell screen keeps its view");
    }

    // The vehicle is the body the camera followed; before the camera took it, the player's head.
    Transform* vehicle = cam ? cam->BodyTarget.get() : nullptr;
    if (!vehicle && player && player->transform()->childCount() > 0) {
        vehicle = player->transform()->GetChild(0);
    }

    if (cam) {
        cam->IS_ZOOM = false;
        cam->IS_LVL = false;
        cam->targetTransform = vehicle;
    }
    if (vehicle) {
        if (Animation* anim = vehicle->gameObject()->GetComponentInChildren<Animation>(true)) {
            anim->setEnabled(false);
        }
    }
    if (cam) {
        cam->xOffset = kSellCamXOffset;
        if (Camera* c = cam->GetComponent<Camera>()) {
            c->fieldOfView = kSellCamFov;
        }
        // The match's camera looks into the field, away from the road; the shop is seen across the road.
        cam->transform()->setRotation(Quaternion::LookRotation(kSellCamForward));
    }
    if (Stone_Collect_Manager* stones = Stone_Collect_Manager::instance.get()) {
        show(stones->Sell_Cart);
    }
    if (vehicle) {
        GameObject* body = vehicle->gameObject();
        if (Rigidbody* rb = body->GetComponent<Rigidbody>()) {
            rb->isKinematic = true;
        }
        body->SetActive(true);
        if (PlayerControl* steering = body->GetComponent<PlayerControl>()) {
            steering->setEnabled(false);
        }
        if (Transform* spot = at(Sell_Tractor_POS, L)) {
            vehicle->SetPositionAndRotation(spot->position(), spot->rotation());
            // The carts come along to the shop rather than lying where the match left them.
            if (TractorMovement* train = at(totalPlayers, 0)) {
                train->LineUpBehindHead();
            }
        } else {
            Debug::LogError("GameManager: no sell position for level " + std::to_string(L));
        }
    }
    if (cam) {
        if (Transform* shop = at(shops, L)) {
            cam->targetTransform = shop;
        } else {
            Debug::LogError("GameManager: no shop for level " + std::to_string(L));
        }
        cam->yOffset = kSellCamYOffset;
        cam->zOffset = kSellCamZOffset;
    }

    show(sellPanel);
    Debug::Log("sell screen shown");
    if (AdsController* ads = AdsController::instance.get()) {
        ads->Show_Banner_ADS();
    }

    for (std::size_t i = 0; i < curLevel.plantSpawn.size(); ++i) {
        const Spawner& kind = curLevel.plantSpawn[i];
        const int slot = static_cast<int>(i);
        show(i < TargetBoxes.size() ? TargetBoxes[i] : nullptr);
        if (Image* icon = at(targetImg, slot)) {
            icon->sprite = kind.icon;
        }
        if (CountAnimation* counter = at(targetText, slot)) {
            const int loads = i < playerCollection.size() ? playerCollection[i] : 0;
            counter->originalValue = static_cast<float>(std::min(loads, kind.target));
            counter->finalTargetValue = static_cast<float>(kind.target);
            counter->actNow = true;
        }
        playCalculationSound();
    }
}

void GameManager::BT_Sell_click() {
    // One sale per match, and only from the sell screen.
    if (!sellScreenOpen_ || sold_) {
        return;
    }
    sold_ = true;
    if (Sell_BTN_Obj) {
        if (Button* button = Sell_BTN_Obj->GetComponent<Button>()) {
            button->setInteractable(false);
        }
    }
    if (Stone_Collect_Manager* stones = Stone_Collect_Manager::instance.get()) {
        stones->Sell_Stone_();
    }
    playIf(isSound, &Sound_Manager::Cart_Collecting);
    StartCoroutine(showGameOverScreen(kSellDelay));
}

Coroutine GameManager::showGameOverScreen(float delay) {
    co_await WaitForSeconds(delay);

    if (!GameOverPanel) {
        Debug::LogError("GameManager: the play scene has no result screen");
    }
    show(GameOverPanel);
    resultScreenOpen_ = true;
    Debug::Log("result screen shown");
    if (AdsController* ads = AdsController::instance.get()) {
        ads->Show_Banner_ADS();
    }
    if (isLevelComplete) {
        show(lvlCompText);
    } else if (remTime <= 0) {
        show(TimeOut_TXT);
    } else {
        show(GameOverText);
    }
    AudioListener::setVolume(SaveStore::GetFloat("Sound"));
    playIf(isSound, isLevelComplete ? &Sound_Manager::LVL_Complete : &Sound_Manager::GAME_OVER);

    co_await WaitForSeconds(delay / 7);

    if (CountAnimation* bar = progressBar.get()) {
        bar->originalValue = totalCollection;
        bar->actNow = true;
    }
    if (CountAnimation* label = sliderText.get()) {
        label->targetValue = LVL_CurrentStone;
        label->actNow = true;
    }

    co_await WaitForSeconds(delay / 7);

    if (CountAnimation* coins = coinsText.get()) {
        coins->originalValue = wholeCoins(newCollection);
        coins->actNow = true;
    }
    playCalculationSound();
    setText(M_Collect_coinsText, Format::General(wholeCoins(newCollection)));
    setText(M_2X_Collect_CoinText, Format::General(wholeCoins(newCollection * 2)));

    // Once the coins are counted the screen only waits for a press.
    while (coinsText && !coinsText->endedAnimation) {
        co_await NextFrame();
    }
    Screen::calm = true;
}

void GameManager::playCalculationSound() {
    playIf(isSound, &Sound_Manager::Coin_Collect);
}

void GameManager::BT_Collect2x() {
    BT_Click_Sound();
    if (collect2x) {
        collect2x->setInteractable(false);
    }
    isDoubleCoinClick = true;
    // Without an ads controller there is no video to pay for it: the button is spent, the coins stay.
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowRewardedVideo();
    }
}

void GameManager::CoinsDouble() {
    // Pays once per match, and only for a match that has ended: a second payout must not double again.
    if (!matchOver_ || coinsDoubled_) {
        return;
    }
    coinsDoubled_ = true;
    Screen::calm = false;  // the coins count again
    newCollection = newCollection * 2;
    bankCoins();
    if (CountAnimation* coins = coinsText.get()) {
        coins->originalValue = wholeCoins(newCollection);
        coins->actNow = false;
        coins->setEnabled(true);
        coins->endedAnimation = false;
        coins->actNow = true;
    }
    playCalculationSound();
    StartCoroutine(GotoHome(kHomeDelayAfterDouble));
}

Coroutine GameManager::GotoHome(float delay) {
    co_await WaitForSeconds(delay);
    SceneManager::LoadScene(kMenuScene);
}

void GameManager::BT_Home() {
    BT_Click_Sound();
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowInterstitial();
    }
    SceneManager::LoadScene(kMenuScene);
}

void GameManager::OnDestroy() {
    if (isSound) {
        if (Sound_Manager* audio = Sound_Manager::instance.get()) {
            if (audio->Coin_Collect) {
                audio->Coin_Collect->Stop();
            }
        }
    }
    bankCoins();
}

// The reward is banked in the frame the match ends, so it reaches the save in the same commit as the level's
// progress: a game that dies while the result screen is up has both or neither. A double-coins payout adds
// the rest later; leaving the scene pays whatever is still owed, which is normally nothing. The total paid is
// the same whole-coin reward as before, once.
void GameManager::bankCoins() {
    const double owed = wholeCoins(newCollection) - coinsPaid_;
    if (!(owed > 0)) {
        return;
    }
    const double total = static_cast<double>(SaveStore::GetInt("Total_Coins")) + owed;
    SaveStore::SetInt("Total_Coins", total >= INT_MAX ? INT_MAX : static_cast<int>(total));
    coinsPaid_ += static_cast<int>(owed);
}
