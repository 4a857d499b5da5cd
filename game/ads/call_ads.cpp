/*
 * Button handlers that look up the shared ads controller at each press and hand the call on, so a
 * button needs no reference of its own to that object.
 */
#include "game/ads/call_ads.h"

#include "game/ads/ads_controller.h"

void Call_ADS::BT_Show_Banner_ADS() {
    if (AdsController* ads = AdsController::instance.get()) {
        ads->Show_Banner_ADS();
    }
}

void Call_ADS::BT_HideBanner_ADS() {
    if (AdsController* ads = AdsController::instance.get()) {
        ads->HideBanner_ADS();
    }
}

void Call_ADS::BT_Show_Int_ADS() {
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowInterstitial();
    }
}

void Call_ADS::BT_Show_Reward_ADS() {
    if (AdsController* ads = AdsController::instance.get()) {
        ads->ShowRewardedVideo();
    }
}
