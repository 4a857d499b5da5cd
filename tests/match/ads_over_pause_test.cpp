// The real play scene with the game's own ad provider: a revive's video met by pauses, focus loss, keys and
// the pad at every moment of it. Whatever the order, the match ends up running or paused as the player left
// it, the reward is paid once, and nothing behind the video moves.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/ad_provider.h"
#include "engine/platform/input.h"
#include "engine/platform/local_ad_provider.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "game/ads/ads_controller.h"
#include "game/content/scenes/play_area_scene.h"
#include "game/data/level_manager.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/match/match_pause.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

// At this step 20 frames make one second, which is how the frame numbers in the cases relate to
// the video.
constexpr float kFrame = 0.05f;
constexpr int kVideoFrames = 20;  // a one-second video

enum class Act { FocusLost, FocusBack, Back, Start, Submit, Steer };

// Acts to perform, in order, just before the step with this index. Moments that share a frame run
// in table order.
struct Moment {
    int frame;  // frames into the video
    std::vector<Act> acts;
};

// The two expected results are independent: the player can be left paused with or without the
// revive.
struct Case {
    const char* name;
    std::vector<Moment> moments;
    bool pausedAfter;   // the pause card is up once the video is gone
    bool revivedAfter;  // the video was watched to its end
};

// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest wants unique test names without spaces, so "focus lost midway" becomes
// "focus_lost_midway". Two names that differ only in punctuation would collide. The cast is needed
// because isalnum is undefined for negative char values.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return n;
}

// An object that cannot be found counts as hidden, and so does an active one under an inactive
// parent.
bool shown(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g && g->activeInHierarchy();
}

// A failed ASSERT here returns from this helper only; the calling test carries on.
void click(const char* name) {
    GameObject* g = GameObject::Find(name);
    ASSERT_NE(g, nullptr) << name;
    ASSERT_TRUE(g->GetComponent<Button>()->click()) << name;
}

// Each act runs between steps. In the table a FocusLost is followed by its FocusBack before the
// next step, so no step runs with the engine still paused.
void act(Act a) {
    switch (a) {
        case Act::FocusLost:
            Engine::instance().setPaused(true);
            break;
        case Act::FocusBack:
            Engine::instance().setPaused(false);
            break;
        case Act::Back:
            Input::PressBackKey();
            break;
        case Act::Start:
            Input::PressPauseKey();
            break;
        case Act::Submit:
            Input::PressNav(UiNav::Submit);
            break;
        case Act::Steer:
            Input::SetAxis(InputAxes::Horizontal, 1);
            Input::SetAxis(InputAxes::Horizontal2, -1);
            Input::AddAxis(InputAxes::CamZoomDelta, 0.5f);
            break;
    }
}

class ReviveVideoOrders : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterPlayArea();
        // Splash gets an empty builder, so loading a scene by that name creates no objects.
        SceneManager::RegisterScene("Splash", [] {});
        LocalAdSettings::current() = {};
        LocalAdSettings::current().videoSeconds = kVideoFrames * kFrame;
        Ads::setAgent(std::make_unique<LocalAdProvider>());
        upgrade_tuning::WriteFirstRunDefaults();
        SaveStore::SetInt("Current_Level", 0);
        SaveStore::SetInt("Player_Index", 0);
        SaveStore::SetFloat("Sound", 0);
        // A fixed seed makes the random draws repeat from run to run.
        Random::InitState(5);
        runner.loadScene(content::kPlayAreaScene);
        GameObject::Create("Ads")->AddComponent<AdsController>();
        runner.step();
        // This counter listens to the agent directly, so a second payout shows up here even if the
        // match ignores it. It captures the fixture, and TearDown() replaces the agent before the
        // fixture is destroyed.
        Ads::agent().subscribeRewarded([this](const AdPlacement&) { ++rewards; });
    }
    // The agent, the ad settings and the loaded levels are global and outlive the fixture, so they
    // are put back for the next case. The engine is reset while the agent is still set.
    void TearDown() override {
        Engine::instance().setPaused(false);
        runner.engine().reset();
        Ads::setAgent(nullptr);
        LocalAdSettings::current() = {};
        Level_Manager::Unload();
    }

    GameManager& gm() { return *GameManager::instance; }
    // Slot 0 is used as the player and slot 1 as an opponent. The position is that of the
    // vehicle's first child, not of its root.
    Vector3 headAt(std::size_t slot) { return gm().vehicles()[slot]->transform()->GetChild(0)->position(); }

    // Declared before the runner, so it is constructed first and destroyed last.
    LogCapture log;
    HeadlessRunner runner{kFrame};
    int rewards = 0;
};

TEST_P(ReviveVideoOrders, EndAsThePlayerLeftItWithOneReward) {
    const Case& c = GetParam();
    runner.stepSeconds(4);  // past the start, opponents on their way
    gm().playerCrash();
    ASSERT_TRUE(runner.stepUntil([] { return shown("RevivePanel"); }, 60));
    click("BT_Revive");
    // The cast to a reference throws if another kind of provider is installed, so the test cannot
    // go on with the wrong one.
    auto& ads = dynamic_cast<LocalAdProvider&>(Ads::agent());
    ASSERT_TRUE(ads.fullScreenShowing());

    // These values are taken with the video already open and before any further step, so they are
    // the baseline for everything checked behind it.
    const int clock = gm().remainingTime();
    const Vector3 opponent = headAt(1);
    const Vector3 player = headAt(0);
    const double gameTime = Time::timeExact();
    // Indexes 0 to 21 give at most 22 steps for a 20-frame video. One that never closes leaves the
    // loop and fails the assertion below.
    for (int frame = 0; frame <= kVideoFrames + 1 && ads.fullScreenShowing(); ++frame) {
        for (const Moment& m : c.moments) {
            if (m.frame == frame) {
                for (Act a : m.acts) {
                    act(a);
                }
            }
        }
        runner.step();
        // The step that closes the video is not checked here, because the match may move again
        // from then on.
        if (ads.fullScreenShowing()) {
            EXPECT_EQ(Time::timeExact(), gameTime) << "frame " << frame << ": game time stands still";
            EXPECT_EQ(headAt(1), opponent) << "frame " << frame << ": an opponent moved behind the video";
            EXPECT_EQ(headAt(0), player) << "frame " << frame << ": the crashed train moved";
            EXPECT_EQ(gm().remainingTime(), clock);
            EXPECT_TRUE(shown("RevivePanel") || MatchPause::instance->paused())
                << "frame " << frame << ": nothing behind the video was pressed";
        }
    }
    ASSERT_FALSE(ads.fullScreenShowing());
    // The Steer act leaves both axes held, so they are released before the match runs on.
    Input::SetAxis(InputAxes::Horizontal, 0);
    Input::SetAxis(InputAxes::Horizontal2, 0);

    EXPECT_EQ(rewards, c.revivedAfter ? 1 : 0);
    EXPECT_EQ(gm().crashHalted(), !c.revivedAfter);
    EXPECT_FALSE(log.has("no revive offer was open"));
    ASSERT_TRUE(MatchPause::instance);
    EXPECT_EQ(MatchPause::instance->paused(), c.pausedAfter);
    EXPECT_EQ(shown("PausePanel"), c.pausedAfter);

    // Time stands still exactly while the card is up, and runs again after RESUME.
    const int before = gm().remainingTime();
    // With the card up, game time must still equal the value taken when the video opened. After
    // RESUME another 2.5 s are stepped, so both branches reach the common checks with running time
    // behind them.
    runner.stepSeconds(2.5f);
    if (c.pausedAfter) {
        EXPECT_EQ(Time::timeExact(), gameTime);
        EXPECT_FALSE(gm().matchOver()) << "nothing ends behind the card";
        click("BT_Resume");
        runner.stepSeconds(2.5f);
    }
    EXPECT_FALSE(Time::isHeld());
    EXPECT_GT(Time::timeExact(), gameTime);
    if (c.revivedAfter) {
        EXPECT_LT(gm().remainingTime(), before) << "the clock runs again";
        EXPECT_FALSE(gm().matchOver());
    } else {
        // The offer runs out in its own time, and the match that ends shows its result.
        ASSERT_TRUE(runner.stepUntil([&] { return gm().matchOver(); }, 8 * 20));
        EXPECT_EQ(gm().endMessage(), "VEHICLE CRASHED");
        EXPECT_TRUE(
            runner.stepUntil([&] { return gm().sellScreenOpen() || gm().resultScreenOpen(); }, 8 * 20));
    }
    // Counted again after the later steps, so a delayed second payout would fail here.
    EXPECT_EQ(rewards, c.revivedAfter ? 1 : 0) << "paid once";
}

using A = Act;
// Every case with a focus loss ends paused, and every case with Back ends without the revive.
// Frames count from 0 and acts precede their step, so kVideoFrames - 1 = 19 acts just before the
// twentieth step, where 20 * 0.05 s adds up to the full second.
const Case kCases[] = {
    {"watched", {}, false, true},
    {"focus lost as it opens", {{0, {A::FocusLost}}, {0, {A::FocusBack}}}, true, true},
    {"focus lost midway", {{10, {A::FocusLost}}, {10, {A::FocusBack}}}, true, true},
    {"focus lost a frame before it pays", {{kVideoFrames - 2, {A::FocusLost, A::FocusBack}}}, true, true},
    {"focus lost in the frame it pays", {{kVideoFrames - 1, {A::FocusLost, A::FocusBack}}}, true, true},
    {"escape closes it early", {{8, {A::Back}}}, false, false},
    {"start and enter do nothing",
     {{3, {A::Start}}, {6, {A::Submit}}, {9, {A::Start, A::Submit}}},
     false,
     true},
    {"steering does nothing", {{2, {A::Steer}}, {12, {A::Steer}}}, false, true},
    {"focus lost then escape", {{4, {A::FocusLost, A::FocusBack}}, {9, {A::Back}}}, true, false},
    {"escape and start together", {{5, {A::Back, A::Start}}}, false, false},
    {"focus lost twice", {{2, {A::FocusLost, A::FocusBack}}, {15, {A::FocusLost, A::FocusBack}}}, true, true},
};

INSTANTIATE_TEST_SUITE_P(Orders, ReviveVideoOrders, testing::ValuesIn(kCases), caseName);

}  // namespace
