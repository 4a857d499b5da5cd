/*
 * Drives the ads controller, its button relay and the payment of rewards against a scripted ad
 * provider, which records the calls it gets and lets a test set its stock and hand out a reward.
 * The provider belongs to Ads once installed, and the tests keep a plain pointer to it, valid
 * until the agent is replaced. They run in three settings: a small scene with just the controller,
 * a match, and the shipped menu. Frames are stepped by hand, so waits are in simulated time.
 * Clean-up drops the engine first and the provider after it.
 */
#include "game/ads/ads_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/device_services.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "game/ads/call_ads.h"
#include "game/content/screens/revive_panel.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/match_fixture.h"
#include "tests/support/scripted_ad_provider.h"
#include "tests/support/shipped_game.h"

namespace {

// A menu-like scene that holds an ads controller, as the real menu does.
constexpr const char* kScene = "AdsTestScene";

// Each test begins with one controller already started and an empty call list.
class AdsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto provider = std::make_unique<ScriptedAdProvider>();
        // Taken before the move, which leaves the local pointer empty.
        sdk = provider.get();
        Ads::setAgent(std::move(provider));
        Toast::clearHistory();
        // The scene is built by this function, so every load adds a fresh controller, even when an
        // earlier one is still alive.
        SceneManager::RegisterScene(kScene, [] { GameObject::Create("Ads")->AddComponent<AdsController>(); });
        runner.loadScene(kScene);
        runner.step();
        // Drops the start-up calls, so that a test counts only what it causes itself.
        sdk->calls.clear();
    }
    void TearDown() override {
        // The controller goes while its provider is still installed; in the other order it could
        // outlive the object it calls.
        runner.engine().reset();
        Ads::setAgent(nullptr);
        Application::setOffline(false);
        Toast::clearHistory();
    }
    // Read afresh at each call, because tests reload the scene and the controller may be a new
    // one.
    AdsController* ads() const { return AdsController::instance.get(); }

    HeadlessRunner runner{0.1f};
    ScriptedAdProvider* sdk = nullptr;
    LogCapture log;
};

TEST_F(AdsControllerTest, StartsTheProviderOnceAndASecondCopyRemovesItself) {
    // Start-up, as the first frame saw it.
    runner.engine().reset();
    // SetUp has already been through one start-up, so this one is repeated from an empty engine
    // and an empty list.
    sdk->calls.clear();
    runner.loadScene(kScene);
    runner.step();
    // The whole list is compared, so the order counts too: the check, then init with the key, then
    // the first load.
    const std::vector<std::string> start{"validateIntegration", "init " + AdsController::defaultAppKey(),
                                         "loadInterstitial"};
    EXPECT_EQ(sdk->calls, start);
    AdsController* first = ads();
    ASSERT_NE(first, nullptr);

    sdk->calls.clear();
    // Loading the scene again makes a second controller beside the surviving one; three frames
    // give it time to go.
    runner.loadScene(kScene);
    runner.step(3);
    EXPECT_EQ(ads(), first);
    EXPECT_TRUE(sdk->calls.empty()) << "the copy must not start the provider again";
    int controllers = 0;
    // Searches every loaded scene, since the survivor need not sit in the one just loaded.
    for (Scene* s : runner.engine().loadedScenes()) {
        for (const auto& g : s->objects()) {
            controllers += g->GetComponent<AdsController>() ? 1 : 0;
        }
    }
    EXPECT_EQ(controllers, 1);

    // The first one's stock routine survived the load.
    runner.stepSeconds(10.05f);
    // About 10.4 s have passed since the first controller started, which is one period end. Two
    // loads would mean that the copy's routine was running as well.
    EXPECT_EQ(sdk->count("loadInterstitial"), 1);
}

TEST_F(AdsControllerTest, KeepsAnInterstitialInStockEveryTenSeconds) {
    struct Case {
        const char* name;
        bool offline;
        bool ready;
        int loadsPerPeriod;
    };
    const Case cases[] = {
        {"online, none in stock", false, false, 1},
        {"online, one in stock", false, true, 0},
        {"offline", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setOffline(c.offline);
        sdk->interstitialReady = c.ready;
        // A fresh start: the controller's first frame is at 0.1 s, so its period ends at 10.1 s.
        runner.engine().reset();
        runner.loadScene(kScene);
        runner.step();
        sdk->calls.clear();
        // The clock goes from 0.1 to 10.0 s here, just short of the period's end at 10.1. The next
        // wait takes it to 10.2, and the last to 20.2, past the second end at 20.1.
        runner.stepSeconds(9.9f);
        EXPECT_EQ(sdk->count("loadInterstitial"), 0) << "nothing before the period is over";
        runner.stepSeconds(0.2f);
        EXPECT_EQ(sdk->count("loadInterstitial"), c.loadsPerPeriod);
        runner.stepSeconds(10.0f);
        EXPECT_EQ(sdk->count("loadInterstitial"), 2 * c.loadsPerPeriod) << "and again ten seconds later";
    }
}

// The first case has a video available and still expects the network toast, so the network must be
// checked before the stock.
TEST_F(AdsControllerTest, RewardedVideoIsShownOnlyWhenItCanBeAndOtherwiseTheToastSaysWhy) {
    struct Case {
        const char* name;
        bool offline;
        bool available;
        int shows;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"no network", true, true, 0, {"Connect to internet"}},
        {"no video", false, false, 0, {"Video Ad Not Available"}},
        {"a video", false, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setOffline(c.offline);
        sdk->rewardedAvailable = c.available;
        sdk->calls.clear();
        Toast::clearHistory();
        // Emptied for each case, or the line logged by an earlier case would satisfy the check at
        // the end.
        log.lines.clear();
        ads()->ShowRewardedVideo();
        EXPECT_EQ(sdk->count("showRewardedVideo"), c.shows);
        EXPECT_EQ(Toast::history(), c.toasts);
        if (c.offline) {
            EXPECT_TRUE(sdk->calls.empty()) << "offline, the provider is not asked at all";
        }
        // Expected in all three cases: the request is logged even when no video follows.
        EXPECT_TRUE(log.logged("Reward Video Show..."));
    }
}

TEST_F(AdsControllerTest, InterstitialShowsWhenInStockAndIsOtherwiseAskedFor) {
    ads()->ShowInterstitial();
    EXPECT_EQ(sdk->count("showInterstitial"), 0);
    EXPECT_EQ(sdk->count("loadInterstitial"), 1);
    sdk->interstitialReady = true;
    ads()->ShowInterstitial();
    EXPECT_EQ(sdk->count("showInterstitial"), 1);
    // Still the one load from the first call: showing an interstitial does not itself ask for the
    // next.
    EXPECT_EQ(sdk->count("loadInterstitial"), 1);
}

// The exact list also fixes the questions asked before a show: each full-screen ad is preceded by
// its own availability check, while the banner is loaded and displayed without one.
TEST_F(AdsControllerTest, RelayBannerAndPauseReachTheProvider) {
    GameObject* relayObject = GameObject::Create("Relay");
    auto* relay = relayObject->AddComponent<Call_ADS>();
    relay->BT_Show_Banner_ADS();
    relay->BT_HideBanner_ADS();
    sdk->interstitialReady = true;
    relay->BT_Show_Int_ADS();
    relay->BT_Show_Reward_ADS();
    // Pausing and resuming the engine is what must reach the provider as the last two calls; the
    // relay has no part in it.
    runner.engine().setPaused(true);
    runner.engine().setPaused(false);
    const std::vector<std::string> want{"loadBanner",
                                        "displayBanner",
                                        "hideBanner",
                                        "isInterstitialReady",
                                        "showInterstitial",
                                        "isRewardedVideoAvailable",
                                        "showRewardedVideo",
                                        "pause",
                                        "resume"};
    EXPECT_EQ(sdk->calls, want);

    // Without a controller the relay does nothing.
    runner.engine().reset();
    // Cleared after the reset, so that nothing from the shutdown is counted. The old relay went
    // with its scene, hence the new one below.
    sdk->calls.clear();
    relay = GameObject::Create("Relay")->AddComponent<Call_ADS>();
    relay->BT_Show_Banner_ADS();
    relay->BT_Show_Reward_ADS();
    EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(AdsControllerTest, AFailedOrClickedVideoIsOnlyLogged) {
    log.lines.clear();
    sdk->failToShow();
    sdk->click();
    // One line for each event and no more. It is an ASSERT because the checks below index into the
    // list.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("520"), std::string::npos);
    EXPECT_NE(log.lines[1].find("Coins"), std::string::npos);
}

// The reward goes to whoever is there: the match's revive, or its doubled coins after that button.
class RewardRouting : public match_test::MatchFixture {
protected:
    // The match fixture is set up first and torn down last, so the controller and provider live
    // inside its lifetime.
    void SetUp() override {
        MatchFixture::SetUp();
        auto provider = std::make_unique<ScriptedAdProvider>();
        sdk = provider.get();
        Ads::setAgent(std::move(provider));
        GameObject::Create("Ads")->AddComponent<AdsController>();
        runner.step();
        ASSERT_TRUE(AdsController::instance);
        // A known balance, so that the later totals show exactly what was paid.
        SaveStore::SetInt("Total_Coins", 500);
    }
    void TearDown() override {
        runner.engine().reset();
        Ads::setAgent(nullptr);
        MatchFixture::TearDown();
    }
    ScriptedAdProvider* sdk = nullptr;
};

// Follows the whole path: the crash opens the panel, its button asks for the video, and the earned
// reward closes the panel and clears the crash. No doubling was asked for, so the reward means a
// revive.
TEST_F(RewardRouting, BeforeDoubleCoinsAVideoRevivesTheCrashedPlayer) {
    build();
    const content::RevivePanel panel =
        content::BuildRevivePanel(GameObject::Create("Canvas")->transform(), *gm);
    runner.step();
    gm->playerCrash();
    ASSERT_TRUE(runner.stepUntil([&] { return panel.panel->activeSelf(); }, 90));
    ASSERT_TRUE(panel.reviveButton->GetComponent<Button>()->click());
    EXPECT_EQ(sdk->count("showRewardedVideo"), 1);
    sdk->earn();
    EXPECT_FALSE(gm->RevivePanel->activeSelf());
    EXPECT_EQ(gm->CHK_GAME_OVER, 0);
    EXPECT_FALSE(gm->matchOver());
}

TEST_F(RewardRouting, AfterDoubleCoinsAVideoDoublesTheCoinsWhateverTheProviderSaysItIsWorth) {
    match_test::Options o;
    // A short level, so that the match runs out by itself within the wait below.
    o.lvlTime = 2;
    build(o);
    runner.step();
    gm->LVL_CurrentStone = 45;
    ASSERT_TRUE(runner.stepUntil([&] { return gm->matchOver(); }, 4 * 60));
    ASSERT_TRUE(runner.stepUntil([&] { return gm->GameOverPanel->activeSelf(); }, 4 * 60));
    runner.stepSeconds(2);
    ASSERT_TRUE(gm->collect2x->click());
    EXPECT_EQ(sdk->count("showRewardedVideo"), 1);
    // The provider claims 7, but the amount paid comes from the match: 45 in newCollection, and
    // 500 + 45 = 545 saved once the menu is back.
    sdk->earn(7);
    EXPECT_EQ(gm->newCollection, 45.0f);
    ASSERT_TRUE(runner.stepUntil([&] { return inMenu(); }, 3 * 60));
    runner.step();
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 545);
}

TEST_F(RewardRouting, WithNobodyToPayTheRewardIsDropped) {
    runner.engine().loadSceneNow("PlayArea");
    // The menu is not loaded and the match's manager is now unset, so neither possible receiver of
    // a reward is left.
    GameManager::instance = nullptr;
    LogCapture log;
    sdk->earn();
    runner.step();
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 500) << "no coins for nobody";
    EXPECT_EQ(log.count("a reward arrived with nobody to pay it; dropped"), 1);
    EXPECT_FALSE(log.has("revive")) << "and no revive either";
}

}  // namespace

namespace {

// The real menu scene: its free-coins button, and the menu's reward once the menu is gone.
TEST(RewardRoutingMenu, FreeCoinsPayFiveHundredOnlyWhileTheMenuIsUp) {
    useShippedAssets();
    HeadlessRunner runner;
    auto provider = std::make_unique<ScriptedAdProvider>();
    ScriptedAdProvider* sdk = provider.get();
    Ads::setAgent(std::move(provider));
    sim::prepareGame();
    runner.loadScene("Splash");
    runner.step(2);
    SaveStore::SetFloat("Sound", 0.0f);  // the jingle plays all the same
    // Read once the menu is up; the checks below measure from this balance, whatever it is.
    const int coins = SaveStore::GetInt("Total_Coins");

    GameObject* button = runner.find("FreeCoinsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<Button>()->click());
    EXPECT_EQ(sdk->count("showRewardedVideo"), 1);
    // The 7 is ignored here too: the menu pays its fixed 500.
    sdk->earn(7);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), coins + 500);
    ASSERT_TRUE(Sound_Manager::instance);
    EXPECT_TRUE(Sound_Manager::instance->LVL_Complete->isPlaying());

    // In a match the menu's controller is gone: a reward there is the match's, never 500 coins.
    runner.loadScene("PlayArea");
    runner.step(2);
    // With no manager to take it, this second reward must leave the balance where the first one
    // put it.
    GameManager::instance = nullptr;
    sdk->earn();
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), coins + 500);

    // Engine first, then the provider, then the level data, so that nothing is taken away from
    // under a live scene.
    runner.engine().reset();
    Ads::setAgent(nullptr);
    Level_Manager::Unload();
}

}  // namespace
