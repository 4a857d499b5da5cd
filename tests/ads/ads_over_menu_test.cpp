// The real menu with the game's own ad provider: a full-screen ad takes every key and button while it is up;
// Escape closes it where it may be closed, and does nothing else.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/ad_provider.h"
#include "engine/platform/input.h"
#include "engine/platform/local_ad_provider.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "game/frontend/splash.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

class AdsOverMenu : public ::testing::Test {
protected:
    void SetUp() override {
        useShippedAssets();
        LocalAdSettings::current() = {};
        LocalAdSettings::current().videoSeconds = 1;
        Ads::setAgent(std::make_unique<LocalAdProvider>());
        sim::prepareGame();
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        Splash::quitApplication = [this] { ++quits; };
        runner.loadScene("Splash");
        runner.step(2);
        SaveStore::SetFloat("Sound", 0.0f);
    }
    void TearDown() override {
        runner.engine().reset();
        Splash::quitApplication = nullptr;
        Ads::setAgent(nullptr);
        LocalAdSettings::current() = {};
        Level_Manager::Unload();
    }
    LocalAdProvider& ads() { return dynamic_cast<LocalAdProvider&>(Ads::agent()); }
    Splash& menu() { return *Splash::instance; }
    static bool shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    // Everything a player might press over the ad, once.
    void pressEverything() {
        Input::PressNav(UiNav::Submit);
        Input::PressNav(UiNav::Down);
        Input::PressNav(UiNav::PageNext);
        Input::PressPauseKey();
        Input::SetAxis(InputAxes::Horizontal, 1);
        runner.step();
    }

    LogCapture log;
    HeadlessRunner runner{0.05f};
    int quits = 0;
};

TEST_F(AdsOverMenu, KeysDuringFreeCoinsVideoPressNothingBehindItAndTheCoinsArrive) {
    const int coins = SaveStore::GetInt("Total_Coins");
    GameObject* button = runner.find("FreeCoinsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<Button>()->click());
    ASSERT_TRUE(ads().fullScreenShowing());
    for (int i = 0; i < 5; ++i) {
        pressEverything();
    }
    ASSERT_TRUE(runner.stepUntil([&] { return !ads().fullScreenShowing(); }, 40));
    Input::SetAxis(InputAxes::Horizontal, 0);
    runner.step();
    EXPECT_FALSE(shown(menu().loading_obj)) << "PLAY was not pressed behind the video";
    EXPECT_FALSE(shown(menu().Selection_Obj));
    EXPECT_TRUE(Splash::instance) << "still in the menu";
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), coins + 500);
    EXPECT_FALSE(Input::captured());
}

TEST_F(AdsOverMenu, EscapeOverAnInterstitialClosesItOnceItMayAndOpensNothing) {
    ASSERT_TRUE(runner.stepUntil([&] { return ads().isInterstitialReady(); }, 40));
    ads().showInterstitial();
    ASSERT_TRUE(ads().fullScreenShowing());
    // Before it may be closed: nothing at all.
    Input::PressBackKey();
    pressEverything();
    EXPECT_TRUE(ads().fullScreenShowing());
    EXPECT_FALSE(shown(menu().Quit_Obj));
    EXPECT_EQ(quits, 0);
    // The window loses the focus and gets it back: the ad is still up, and still takes everything.
    Engine::instance().setPaused(true);
    Engine::instance().setPaused(false);
    pressEverything();
    EXPECT_TRUE(ads().fullScreenShowing());
    EXPECT_TRUE(Input::captured());
    runner.stepSeconds(2.2f);
    ASSERT_TRUE(ads().closeButtonVisible());
    Input::PressBackKey();
    runner.step();
    EXPECT_FALSE(ads().fullScreenShowing());
    EXPECT_FALSE(shown(menu().Quit_Obj)) << "the Escape that closed the ad was for the ad only";
    Input::SetAxis(InputAxes::Horizontal, 0);
    runner.step(2);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(shown(menu().loading_obj));
    EXPECT_FALSE(Time::isHeld());

    // The menu has its keys back.
    Input::PressBackKey();
    runner.step();
    EXPECT_TRUE(shown(menu().Quit_Obj));
}

}  // namespace
