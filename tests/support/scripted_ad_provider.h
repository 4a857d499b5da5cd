/*
 * Sits behind the AdProvider interface and splits an ad's life into two halves. Code under test
 * calls the overrides, each of which appends one entry to a shared list and starts nothing by
 * itself, so a show call is not followed by an event. The test plays the other half by calling
 * earn, failToShow or click, which go through the raise functions of the base class, and then
 * reads the list.
 */
#pragma once
// An ad provider that does what the test says: it records every call by name, answers availability from
// its fields, and raises its events when told to.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/ad_provider.h"

class ScriptedAdProvider : public AdProvider {
public:
    bool rewardedAvailable = true;
    bool interstitialReady = false;
    std::vector<std::string> calls;

    // Compares whole entries, argument included: after init("k"), count("init") is 0 and
    // count("init k") is 1.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // The player watched to the end; the amount is the provider's and must not matter.
    void earn(int amount = 999) { raiseRewarded({"DefaultRewardedVideo", "Coins", amount}); }
    void failToShow() { raiseShowFailed({520, "closed early"}); }
    void click() { raiseClicked({"DefaultRewardedVideo", "Coins", 1}); }

    void validateIntegration() override { calls.push_back("validateIntegration"); }
    void init(const std::string& appKey) override { calls.push_back("init " + appKey); }
    void onApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void loadBanner(BannerSize, BannerPosition) override { calls.push_back("loadBanner"); }
    void displayBanner() override { calls.push_back("displayBanner"); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    void loadInterstitial() override { calls.push_back("loadInterstitial"); }
    // The question is recorded too, so a test can tell that readiness was asked before a show.
    bool isInterstitialReady() override {
        calls.push_back("isInterstitialReady");
        return interstitialReady;
    }
    void showInterstitial() override { calls.push_back("showInterstitial"); }
    bool isRewardedVideoAvailable() override {
        calls.push_back("isRewardedVideoAvailable");
        return rewardedAvailable;
    }
    void showRewardedVideo() override { calls.push_back("showRewardedVideo"); }
    void loadDemandOnlyInterstitial(const std::string& id) override { calls.push_back("loadDOI " + id); }
    // Calls that take an id are never ready here: the two availability fields steer only the calls
    // without one.
    bool isDemandOnlyInterstitialReady(const std::string& id) override {
        calls.push_back("isDOIReady " + id);
        return false;
    }
    void showDemandOnlyInterstitial(const std::string& id) override { calls.push_back("showDOI " + id); }
    void loadDemandOnlyRewardedVideo(const std::string& id) override { calls.push_back("loadDORV " + id); }
    bool isDemandOnlyRewardedVideoAvailable(const std::string& id) override {
        calls.push_back("isDORVAvailable " + id);
        return false;
    }
    void showDemandOnlyRewardedVideo(const std::string& id) override { calls.push_back("showDORV " + id); }
};
