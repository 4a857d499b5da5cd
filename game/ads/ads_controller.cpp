/*
 * Connects the game to the ad provider through a single controller that outlives scene loads.
 * Awake settles which copy stays, and Start lets only that copy initialise the provider, subscribe
 * to its events and begin the restocking routine. Calls look the provider up afresh through
 * Ads::agent(), while the subscriptions belong to the one Start saw, which is why it is
 * remembered. Showing a rewarded video pays nothing by itself; payment waits for the provider's
 * rewarded event.
 */
#include "game/ads/ads_controller.h"

#include "build_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/ad_provider.h"
#include "engine/platform/device_services.h"
#include "game/frontend/splash.h"
#include "game/match/game_manager.h"

namespace {

// In seconds, the pause before each look at the interstitial stock.
constexpr float kStockPeriod = 10.0f;
constexpr int kMenuReward = 500;

// Any kind of connection counts; only NotReachable is treated as offline.
bool hasNetwork() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

}  // namespace

std::string AdsController::defaultAppKey() {
    return build_info::kAdsAppKey;
}

void AdsController::Awake() {
    DontDestroyOnLoad(gameObject());
    if (instance && instance.get() != this) {
        // The menu was loaded again: the first controller carries on with its provider and routine.
        Destroy(gameObject());
        return;
    }
    instance = this;
}

void AdsController::Start() {
    // A copy that gave way in Awake must not get further, or its own subscriptions would handle
    // the same reward a second time.
    if (instance.get() != this) {
        return;
    }
    AdProvider& sdk = Ads::agent();
    sdk.validateIntegration();
    sdk.init(appKey);
    // Kept so that OnDestroy can tell whether the current provider is still the one that issued
    // these subscription ids.
    subscribedTo_ = &sdk;
    subscriptions_ = {
        sdk.subscribeRewarded([this](const AdPlacement& p) { RewardedVideoAdRewardedEvent(p); }),
        sdk.subscribeShowFailed([this](const AdError& e) { RewardedVideoAdShowFailedEvent(e); }),
        sdk.subscribeClicked([this](const AdPlacement& p) { RewardedVideoAdClickedEvent(p); }),
    };
    // Asks for the first interstitial at once, because the routine waits a full period before its
    // first check.
    LoadInterstitial();
    StartCoroutine(Load_INS_ADS_Every_10sec());
}

// A copy that stopped early in Start has a null subscribedTo_, so it leaves the surviving
// controller's subscriptions alone.
void AdsController::OnDestroy() {
    // The handlers hold this component: they must not outlive it. A provider swapped since is not ours.
    if (subscribedTo_ && subscribedTo_ == &Ads::agent()) {
        for (int id : subscriptions_) {
            subscribedTo_->unsubscribe(id);
        }
    }
    subscriptions_.clear();
    subscribedTo_ = nullptr;
}

void AdsController::OnApplicationPause(bool paused) {
    // Only the surviving controller passes this on, so the provider is not told twice while a
    // second copy is still around.
    if (instance.get() == this) {
        Ads::agent().onApplicationPause(paused);
    }
}

// Each run makes one check and then starts a fresh coroutine for the next, so the checks go on for
// as long as the component can run them. A round without a network or with an interstitial already
// in stock requests nothing, and the next round looks again.
Coroutine AdsController::Load_INS_ADS_Every_10sec() {
    co_await WaitForSeconds(kStockPeriod);
    if (hasNetwork() && !Ads::agent().isInterstitialReady()) {
        Ads::agent().loadInterstitial();
    }
    StartCoroutine(Load_INS_ADS_Every_10sec());
}

void AdsController::Show_Banner_ADS() {
    Ads::agent().loadBanner(BannerSize::Standard, BannerPosition::Bottom);
    Ads::agent().displayBanner();
    Debug::Log("Banner Show...");
}

void AdsController::HideBanner_ADS() {
    Ads::agent().hideBanner();
    Debug::Log("Banner Hide...");
}

void AdsController::LoadInterstitial() {
    Ads::agent().loadInterstitial();
}

void AdsController::ShowInterstitial() {
    if (Ads::agent().isInterstitialReady()) {
        Ads::agent().showInterstitial();
    } else {
        // Only requests one: the ad is for a later call, as nothing here waits for the load to
        // finish.
        Ads::agent().loadInterstitial();
    }
    Debug::Log("INS Show...");
}

bool AdsController::IsRewardVideoAvailable() {
    return Ads::agent().isRewardedVideoAvailable();
}

void AdsController::ShowRewardedVideo() {
    // Tested before availability, so an offline player is told to connect rather than that there
    // is no video.
    if (!hasNetwork()) {
        ShowAndroidToastMessage("Connect to internet");
    } else if (Ads::agent().isRewardedVideoAvailable()) {
        Ads::agent().showRewardedVideo();
    } else {
        ShowAndroidToastMessage("Video Ad Not Available");
    }
    Debug::Log("Reward Video Show...");
}

void AdsController::ShowAndroidToastMessage(const std::string& message) {
    Toast::show(message);
}

void AdsController::LoadDemandOnlyInterstitial() {
    Ads::agent().loadDemandOnlyInterstitial(INTERSTITIAL_INSTANCE_ID);
}

void AdsController::ShowDemandOnlyInterstitial() {
    // When the instance is not ready this does nothing, and it does not request a load either.
    if (Ads::agent().isDemandOnlyInterstitialReady(INTERSTITIAL_INSTANCE_ID)) {
        Ads::agent().showDemandOnlyInterstitial(INTERSTITIAL_INSTANCE_ID);
    }
}

void AdsController::LoadDemandOnlyRewardedVideo() {
    Ads::agent().loadDemandOnlyRewardedVideo(REWARDED_INSTANCE_ID);
}

void AdsController::ShowDemandOnlyRewardedVideo() {
    if (Ads::agent().isDemandOnlyRewardedVideoAvailable(REWARDED_INSTANCE_ID)) {
        Ads::agent().showDemandOnlyRewardedVideo(REWARDED_INSTANCE_ID);
    } else {
        Debug::Log("demand-only rewarded video " + REWARDED_INSTANCE_ID + " is not available");
    }
}

// The menu is asked first, so it takes the reward even if a match exists too. In a match,
// isDoubleCoinClick picks between doubling the coins and continuing the run, so it has to be set
// correctly before the event arrives.
void AdsController::RewardedVideoAdRewardedEvent(const AdPlacement& /*placement*/) {
    // Who is present decides the reward; what the provider says it is worth does not count.
    if (Splash* menu = Splash::instance.get()) {
        menu->Update_Coins(kMenuReward);
    } else if (GameManager* match = GameManager::instance.get()) {
        if (match->isDoubleCoinClick) {
            match->CoinsDouble();
        } else {
            match->Continue_After_Watching_Video();
        }
    } else {
        Debug::LogWarning("ads: a reward arrived with nobody to pay it; dropped");
    }
}

// Only logs: a failed show pays nothing and is not retried here.
void AdsController::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Debug::Log("RewardedVideoAdShowFailedEvent: code " + std::to_string(error.code) + ", " +
               error.description);
}

void AdsController::RewardedVideoAdClickedEvent(const AdPlacement& placement) {
    Debug::Log("RewardedVideoAdClickedEvent: " + placement.rewardName);
}
