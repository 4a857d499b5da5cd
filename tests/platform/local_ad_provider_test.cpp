#include "engine/platform/local_ad_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/device_services.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class LocalAds : public ::testing::Test {
protected:
    // The settings are shared by the process, so they start from their defaults here and are put
    // back in TearDown, together with the offline switch.
    void SetUp() override {
        LocalAdSettings::current() = {};
        LocalAdSettings::current().videoSeconds = 3.0f;
        ads.subscribeRewarded([this](const AdPlacement&) { events.push_back("rewarded"); });
        ads.subscribeShowFailed(
            [this](const AdError& e) { events.push_back("failed " + std::to_string(e.code)); });
        ads.init("0123abcd");
        runner.step();
    }
    void TearDown() override {
        LocalAdSettings::current() = {};
        Application::setOffline(false);
    }

    LogCapture quiet;
    HeadlessRunner runner{0.1f};
    LocalAdProvider ads;
    std::vector<std::string> events;
};

// After 2.8 s of a 3 s video nothing is paid; at 3.1 s the reward arrives, and five more seconds
// bring no second one. The countdown has to run on unscaled time, since the time scale is zero
// while the video plays.
TEST_F(LocalAds, RewardedVideoPausesTheGameAndPaysOnceWhenWatchedToTheEnd) {
    ASSERT_TRUE(ads.isRewardedVideoAvailable());
    ads.showRewardedVideo();
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stands still behind the video";
    EXPECT_FALSE(ads.isRewardedVideoAvailable()) << "one at a time";
    runner.stepSeconds(2.8f);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(ads.remainingSeconds(), 0.0f);
    runner.stepSeconds(0.3f);
    EXPECT_EQ(events, std::vector<std::string>{"rewarded"});
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    runner.stepSeconds(5);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(LocalAds, ClosingAVideoEarlyFailsItAndGivesTheGameBack) {
    // A value other than 1 shows that closing restores the scale found at the start and not simply
    // normal speed.
    Time::setTimeScale(0.5f);
    ads.showRewardedVideo();
    runner.stepSeconds(1);
    ASSERT_TRUE(ads.closeButtonVisible());
    ads.pressClose();
    EXPECT_EQ(events, std::vector<std::string>{"failed " + std::to_string(ad_error::kClosedEarly)});
    EXPECT_EQ(Time::timeScale(), 0.5f);
    runner.stepSeconds(5);
    EXPECT_EQ(events.size(), 1u) << "no reward after the close";
}

// Walks one interstitial through its states: none in stock, loading, ready, showing, closed. The
// close button is missing at 1.9 s and there at 2.1 s, and a press before that does nothing. None
// of this touches the reward or failure events, not even the show with nothing in stock.
TEST_F(LocalAds, InterstitialLoadsThenCanBeClosedAfterTwoSeconds) {
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.showInterstitial();
    EXPECT_FALSE(ads.fullScreenShowing()) << "nothing in stock, nothing shown";
    ads.loadInterstitial();
    EXPECT_FALSE(ads.isInterstitialReady()) << "a load takes a moment";
    runner.stepSeconds(LocalAdSettings::current().loadSeconds + 0.1f);
    ASSERT_TRUE(ads.isInterstitialReady());
    ads.showInterstitial();
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_FALSE(ads.isInterstitialReady()) << "the one in stock is used up";
    runner.stepSeconds(1.9f);
    EXPECT_FALSE(ads.closeButtonVisible());
    ads.pressClose();
    EXPECT_TRUE(ads.fullScreenShowing()) << "no close before the button shows";
    runner.stepSeconds(0.2f);
    ASSERT_TRUE(ads.closeButtonVisible());
    ads.pressClose();
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_TRUE(events.empty());
}

TEST_F(LocalAds, BannerShowsOnceLoadedAndHides) {
    ads.loadBanner(BannerSize::Standard, BannerPosition::Bottom);
    // Asking for the banner before it has loaded is remembered: it appears once the load is done,
    // without a second call.
    ads.displayBanner();
    EXPECT_FALSE(ads.bannerVisible());
    runner.stepSeconds(LocalAdSettings::current().loadSeconds + 0.1f);
    EXPECT_TRUE(ads.bannerVisible());
    GameObject* content = GameObject::Find("BannerContent");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->transform()->childCount(), 1) << "the strip shows what the ad is, once";
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    ads.displayBanner();
    EXPECT_TRUE(ads.bannerVisible()) << "a loaded banner comes back at once";
}

// Both cases run on the same provider, so the event list is cleared for each. The failure has to
// arrive during the show call itself, as no time passes before it is checked, and the code tells
// the two causes apart.
TEST_F(LocalAds, WithoutNetworkOrFillNothingIsEverAvailable) {
    struct Case {
        const char* name;
        bool offline;
        bool fill;
        int code;
    };
    const Case cases[] = {
        {"offline", true, true, ad_error::kNoNetwork},
        {"no fill", false, false, ad_error::kNoFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setOffline(c.offline);
        LocalAdSettings::current().fill = c.fill;
        events.clear();
        EXPECT_FALSE(ads.isRewardedVideoAvailable());
        ads.showRewardedVideo();
        EXPECT_EQ(events, std::vector<std::string>{"failed " + std::to_string(c.code)});
        ads.loadInterstitial();
        ads.loadBanner(BannerSize::Standard, BannerPosition::Bottom);
        ads.displayBanner();
        runner.stepSeconds(2);
        EXPECT_FALSE(ads.isInterstitialReady());
        EXPECT_FALSE(ads.bannerVisible());
        EXPECT_FALSE(ads.fullScreenShowing());
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

// Stands outside the fixture because the fixture's SetUp already calls init. Videos are available
// directly after init, without a frame in between.
TEST(LocalAdsStart, NothingIsAvailableBeforeInit) {
    HeadlessRunner runner;
    LocalAdProvider ads;
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    ads.init("0123abcd");
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
}

}  // namespace
