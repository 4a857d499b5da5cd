/*
 * Plays a crash through to its end, by revive, refusal or timeout, and checks when each stage
 * happens in game time. startMatch() builds a small match around the real revive panel and stops
 * on the first clock tick, so the tests start from a known point. They then report a crash, step
 * frames through secondsUntil() and compare the elapsed time with the expected delay. The
 * fixture's pointers belong to the latest match, so startMatch() has to run before the helpers are
 * used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/platform/frame_hooks.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/screens/revive_panel.h"
#include "game/data/game_layers.h"
#include "game/data/level_manager.h"
#include "game/data/sound_manager.h"
#include "game/match/game_manager.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/match_fixture.h"
#include "tests/vehicles/train_builder.h"

namespace {

constexpr float kFrame = 0.05f;
// Changes are noticed only after a whole step, so a measured time may be one frame off; the extra
// 0.001 absorbs float rounding.
constexpr float kSlack = kFrame + 0.001f;

// startMatch() passes these names to bareMatch(), so the strings must stay the same in both
// places.
void registerTemplates() {
    Templates::Register("revive_test_player", [] { return vehicle_test::makeTrain("Player", 2).root; });
    Templates::Register("revive_test_ai", [] { return match_test::idleVehicle("Opponent", "Opponent", 0); });
}

class CrashReviveTest : public match_test::MatchTestBase {
protected:
    CrashReviveTest() : MatchTestBase(kFrame) {}

    void SetUp() override {
        registerTemplates();
        // At 30 s the clip is much longer than the lead-up to a crash, so a silent engine sound
        // there does not just mean that the clip ran out.
        AudioClips::Register("revive_test_clip", 30.0f);
    }

    AudioSource* source(Transform* bank, const char* name) {
        auto* s = GameObject::Create(name, bank)->AddComponent<AudioSource>();
        s->clip = "revive_test_clip";
        return s;
    }

    // A level-0 match with the real revive panel, run until its first clock tick.
    void startMatch(int lvlTime = 60) {
        // The revive test later expects the listener volume to return to this saved 0.8.
        SaveStore::SetFloat("Sound", 0.8f);
        Level_Manager::instance = match_test::catalogue(lvlTime, {Spawner{"icon_a", "crop_a", 2, {}}});
        GameObject* bank = GameObject::Create("Sound_Manager");
        audio = bank->AddComponent<Sound_Manager>();
        audio->setEnabled(false);
        audio->Harvest_Engine = source(bank->transform(), "engine");
        audio->BT_Sound = source(bank->transform(), "click");
        Sound_Manager::instance = audio;

        gm = match_test::bareMatch({"revive_test_player", {"revive_test_ai"}, 4, 20.0f});
        gm->failReasonText = GameObject::Create("FailReason")->AddComponent<Text>();
        // A marker text, so that a reason deliberately set to empty can be told from one that was
        // never written.
        gm->failReasonText->setText("unset");
        panel = content::BuildRevivePanel(GameObject::Create("Canvas")->transform(), *gm);

        runner.step();
        // Stopping on the tick itself fixes the phase of the clock: with 60 s the test starts with
        // 59 just shown. Later checks of the remaining time rely on that.
        runner.stepUntil([&] { return gm->remainingTime() < lvlTime; }, 100);
        ASSERT_EQ(gm->remainingTime(), lvlTime - 1);
        player = gm->vehicles()[0].get();
        ASSERT_NE(player, nullptr);
    }

    std::string countdown() const { return gm->reviveTimeText->text(); }
    bool offerOpen() const { return gm->RevivePanel->activeSelf(); }
    std::string reason() const { return gm->failReasonText->text(); }

    void click(GameObject* button) { ASSERT_TRUE(button->GetComponent<Button>()->click()); }

    // Steps frames until `done()` holds; the game time it took, or -1.
    template <typename Pred>
    float secondsUntil(Pred done, float limit = 10) {
        // The condition is tested before the first step, so one that already holds gives 0.
        // Callers that assert a result above 0 therefore also prove that it did not hold yet. The
        // limit is in game seconds, so game time has to be running.
        const float start = Time::time();
        while (!done()) {
            if (Time::time() - start > limit) {
                return -1;
            }
            runner.step();
        }
        return Time::time() - start;
    }

    GameManager* gm = nullptr;
    Sound_Manager* audio = nullptr;
    TractorMovement* player = nullptr;
    content::RevivePanel panel;
};

TEST_F(CrashReviveTest, OfferCountsDownFromFiveAndRunsOut) {
    startMatch();
    EXPECT_FALSE(offerOpen());
    gm->playerCrash();
    EXPECT_EQ(gm->CHK_GAME_OVER, 1);
    EXPECT_FALSE(gm->GamePanel->activeSelf());
    EXPECT_FALSE(audio->Harvest_Engine->isPlaying());

    EXPECT_NEAR(secondsUntil([&] { return offerOpen(); }), 1.0f, kSlack);
    EXPECT_EQ(countdown(), "5");
    EXPECT_TRUE(panel.reviveButton->activeInHierarchy());

    // 5 again at 0.2 s, then 4, 3, 2, 1 at 1.2, 2.2, 3.2 and 4.2 s, and closed at 5.2 s.
    const float opened = Time::time();
    struct Mark {
        std::string shown;
        float at;
    };
    std::vector<Mark> marks;
    // Starting from the "5" already on show means that the second "5" at 0.2 s is no change and
    // leaves no mark. Hence four marks, not five.
    std::string last = countdown();
    // The 8 s bound ends the loop if the offer never closes. The text is also compared after the
    // closing step, so a change made on closing would add a fifth mark.
    while (offerOpen() && Time::time() - opened < 8) {
        runner.step();
        if (countdown() != last) {
            last = countdown();
            marks.push_back({last, Time::time() - opened});
        }
    }
    const float closed = Time::time() - opened;
    const Mark expected[] = {{"4", 1.2f}, {"3", 2.2f}, {"2", 3.2f}, {"1", 4.2f}};
    ASSERT_EQ(marks.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(marks[i].shown, expected[i].shown);
        EXPECT_NEAR(marks[i].at, expected[i].at, kSlack) << expected[i].shown;
    }
    EXPECT_NEAR(closed, 5.2f, kSlack);
    EXPECT_TRUE(gm->matchOver());
    EXPECT_EQ(reason(), "VEHICLE CRASHED");
    // About 6.2 s have passed since the crash, 1 s before the offer and 5.2 s of it, and the clock
    // still shows 59.
    EXPECT_EQ(gm->remainingTime(), 59) << "time spent on the offer is not counted";
    EXPECT_FALSE(gm->GamePanel->activeSelf());
}

TEST_F(CrashReviveTest, ReviveRestartsClockAndSafeZoneAndIsOfferedOnce) {
    startMatch();
    // Kept so that the same object can be checked after the revive, not a replacement.
    GameObject* head = player->BodyParts[0].get();
    player->detector->detected = true;  // what the sensor does on a crash
    player->DestroyObject();
    gm->playerCrash();
    ASSERT_GT(secondsUntil([&] { return offerOpen(); }), 0);
    runner.stepSeconds(1.5f);

    // The button only asks for a video; the countdown runs on meanwhile.
    click(panel.reviveButton);
    EXPECT_TRUE(audio->BT_Sound->isPlaying());
    EXPECT_TRUE(offerOpen());
    EXPECT_EQ(gm->CHK_GAME_OVER, 1);
    // At 1.5 s into the offer the text is "4"; one second later, at 2.5 s, it is "3". A countdown
    // halted by the click would leave it unchanged.
    const std::string shown = countdown();
    runner.stepSeconds(1.0f);
    EXPECT_NE(countdown(), shown);

    // The ads controller pays the video out.
    AudioListener::setVolume(0);
    gm->Continue_After_Watching_Video();
    // No step runs between the payout and the checks below, so the revive has to take full effect
    // inside that call.
    const float revivedAt = Time::time();
    EXPECT_FALSE(offerOpen());
    EXPECT_TRUE(gm->GamePanel->activeSelf());
    EXPECT_EQ(gm->CHK_GAME_OVER, 0);
    // The volume was set to 0 just before the payout, so 0.8 shows that the revive restored it.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
    EXPECT_TRUE(audio->Harvest_Engine->isPlaying());
    EXPECT_TRUE(head->activeSelf()) << "back where it stopped";
    EXPECT_EQ(head->layer(), GameLayers::IgnoreCollision);
    EXPECT_EQ(player->detector->gameObject()->layer(), GameLayers::IgnoreCollision);

    // The clock goes on from 59: first tick 0.5 s later, then every second.
    EXPECT_EQ(gm->remainingTime(), 59);
    EXPECT_NEAR(secondsUntil([&] { return gm->remainingTime() == 58; }), 0.5f, kSlack);
    EXPECT_NEAR(secondsUntil([&] { return gm->remainingTime() == 57; }), 1.0f, kSlack);
    // The sensor re-arms when the safe zone ends, 2.81 s after the revive.
    ASSERT_GT(secondsUntil([&] { return !player->detector->detected; }), 0);
    // Measured from the revive, because the two clock ticks above have already used about 1.5 s of
    // the 2.81 s.
    EXPECT_NEAR(Time::time() - revivedAt, 2.81f, kSlack);
    EXPECT_EQ(head->layer(), Layers::Default);
    EXPECT_FALSE(gm->matchOver());

    // A second crash: no offer this time, the match ends 1 s later.
    gm->playerCrash();
    // Remembers an offer seen in any frame, since one that opened and closed again would be missed
    // by a single check at the end.
    bool shownAgain = false;
    const float took = secondsUntil([&] {
        shownAgain = shownAgain || offerOpen();
        return gm->matchOver();
    });
    EXPECT_NEAR(took, 1.0f, kSlack);
    EXPECT_FALSE(shownAgain);
    EXPECT_EQ(reason(), "VEHICLE CRASHED");
}

TEST_F(CrashReviveTest, WaysTheMatchEndsAfterACrash) {
    enum class How { CloseButton, NoTimeLeft, LateReward };
    struct Case {
        const char* what;
        How how;
        int lvlTime;
        const char* reason;
    };
    const Case cases[] = {
        {"declined with the close button", How::CloseButton, 60, "VEHICLE CRASHED"},
        {"crashed with no time left", How::NoTimeLeft, 2, ""},
        {"reward paid after the offer ran out", How::LateReward, 60, "VEHICLE CRASHED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startMatch(c.lvlTime);
        if (c.how == How::NoTimeLeft) {
            // startMatch(2) returns with 1 s left, so one more tick brings the clock to 0 before
            // the crash.
            runner.stepUntil([&] { return gm->remainingTime() == 0; }, 100);
            ASSERT_EQ(gm->remainingTime(), 0);
        }
        gm->playerCrash();
        bool offered = false;
        // Stops at the offer or at the end of the match, whichever comes first; both are due 1 s
        // after the crash.
        const float took = secondsUntil([&] {
            offered = offered || offerOpen();
            return offered || gm->matchOver();
        });
        EXPECT_NEAR(took, 1.0f, kSlack);
        switch (c.how) {
            case How::CloseButton:
                ASSERT_TRUE(offered);
                click(panel.closeButton);
                // No step has run since the click, so the button itself must end the match.
                EXPECT_TRUE(gm->matchOver()) << "at once";
                break;
            case How::NoTimeLeft:
                EXPECT_FALSE(offered);
                break;
            case How::LateReward:
                ASSERT_TRUE(offered);
                // The offer lasts 5.2 s, so after 5.5 s it has run out and the reward arrives too
                // late.
                runner.stepSeconds(5.5f);
                ASSERT_TRUE(gm->matchOver());
                gm->Continue_After_Watching_Video();
                runner.stepSeconds(2);
                EXPECT_EQ(gm->CHK_GAME_OVER, 1) << "a finished match stays finished";
                EXPECT_FALSE(gm->GamePanel->activeSelf());
                EXPECT_NE(player->BodyParts[0]->layer(), GameLayers::IgnoreCollision) << "no revive";
                EXPECT_EQ(gm->remainingTime(), 59) << "the clock stays stopped";
                break;
        }
        EXPECT_TRUE(gm->matchOver());
        EXPECT_FALSE(offerOpen());
        // With no time left the expected reason is empty, which differs from the "unset" written
        // by startMatch().
        EXPECT_EQ(reason(), c.reason);
        // The next pass calls startMatch() again and reassigns gm, audio, player and panel, so
        // nothing taken from this match may be kept.
        restart();
    }
}

}  // namespace
