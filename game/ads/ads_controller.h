#pragma once
// The game's one way to the ad provider: the banner, an interstitial kept in stock, rewarded videos, and the
// reward for a watched video paid to whoever asked for it — 500 coins in the menu, doubled coins or a revive
// in a match. Made once in the menu and kept for the whole run; a second copy removes itself.

#include <string>
#include <vector>

#include "engine/core/component.h"

struct AdError;
struct AdPlacement;
class AdProvider;

class AdsController : public Component {
public:
    // Names the game to the ad provider; a build setting.
    std::string appKey = defaultAppKey();

    static inline std::string INTERSTITIAL_INSTANCE_ID = "0";
    static inline std::string REWARDED_INSTANCE_ID = "0";
    static inline Ref<AdsController> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void Show_Banner_ADS();
    void HideBanner_ADS();
    void LoadInterstitial();
    // Shows the interstitial in stock, or asks for one when there is none (nothing shows this time).
    void ShowInterstitial();
    bool IsRewardVideoAvailable();
    // Shows a rewarded video, or tells the player why there is none.
    void ShowRewardedVideo();
    void ShowAndroidToastMessage(const std::string& message);

    static std::string defaultAppKey();

private:
    Coroutine Load_INS_ADS_Every_10sec();

    void LoadDemandOnlyInterstitial();
    void ShowDemandOnlyInterstitial();
    void LoadDemandOnlyRewardedVideo();
    void ShowDemandOnlyRewardedVideo();

    void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const AdError& error);
    void RewardedVideoAdClickedEvent(const AdPlacement& placement);

    AdProvider* subscribedTo_ = nullptr;
    std::vector<int> subscriptions_;
};
