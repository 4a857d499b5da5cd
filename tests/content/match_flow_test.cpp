// The real play scene, headless: a won match that crashes, pausing, and drawing between physics steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/pose_interpolation.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/scenes/play_area_scene.h"
#include "game/content/templates/field_templates.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/level_manager.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/match/match_countdown.h"
#include "game/match/match_pause.h"
#include "game/vehicles/detector.h"
#include "game/vehicles/tractor_movement.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

class MatchFlow : public ::testing::Test {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterPlayArea();
        // The menu itself is not under test: an empty scene of its name.
        SceneManager::RegisterScene("Splash", [] {});
    }
    // These settings are global and outlive a test. The pause test, for one, ends with the match
    // still paused and time at 0, which would freeze the next test.
    void TearDown() override {
        PoseInterpolation::setEnabled(false);
        Time::setTimeScale(1);
        Level_Manager::Unload();
    }

    // Starts a match that can be repeated. The defaults are written first so the values after them
    // stand, and the saves and the seed are in place before the scene loads. The same level and
    // seed give the same match, and the reference is good only while that scene lives.
    GameManager& start(HeadlessRunner& runner, int level = 0, int seed = 7) {
        upgrade_tuning::WriteFirstRunDefaults();
        SaveStore::SetInt("Current_Level", level);
        SaveStore::SetInt("Player_Index", 0);
        SaveStore::SetFloat("Sound", 1);
        SaveStore::SetFloat("Music", 1);
        Random::InitState(seed);
        runner.loadScene(content::kPlayAreaScene);
        runner.step();
        return *GameManager::instance;
    }

    // The head is the vehicle's first child and the part that moves, so positions are read from it
    // and not from the root.
    static Transform* head(GameManager& gm) { return gm.player->transform()->GetChild(0); }
    // False both for an object that cannot be found and for one hidden by itself or by a parent.
    static bool shown(const char* name) {
        GameObject* g = GameObject::Find(name);
        return g && g->activeInHierarchy();
    }
    // Returns nothing because the ASSERT macros need a void function. A failed one leaves this
    // helper only, and the test goes on.
    static void click(const char* name) {
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        ASSERT_TRUE(g->GetComponent<Button>()->click()) << name;
    }

    LogCapture quiet;
};

TEST_F(MatchFlow, ACrashAfterTheTargetEndsTheMatchAsWon) {
    HeadlessRunner runner;
    GameManager& gm = start(runner);
    // Past the safe zone, just after a clock tick: the target is reached and the crash comes before the next.
    const int before = gm.remainingTime();
    // Waits for the clock to lose three, for at most 400 steps. Stopping right on a tick leaves
    // nearly a whole tick for the crash to come first.
    runner.stepUntil([&] { return gm.remainingTime() <= before - 3; }, 400);
    gm.LVL_CurrentStone = gm.LVL_Target;
    TractorMovement* train = gm.vehicles()[0].get();
    // The sensor must not have tripped yet, so that the obstacle placed on it is what causes the
    // crash.
    ASSERT_FALSE(train->detector->detected) << "the crash sensor is armed";
    Instantiate(content::obstacleTemplateNames().front(), train->detector->transform()->position(),
                Quaternion::identity());
    // Two steps are enough to notice the overlap and still end before the clock's next tick.
    runner.step(2);
    EXPECT_FALSE(head(gm)->gameObject()->activeSelf()) << "the vehicle crashed";
    EXPECT_TRUE(gm.matchOver());

    // Leaves time for the whole ending to play, including the moment when a revive would have been
    // offered.
    runner.stepSeconds(6);
    EXPECT_FALSE(shown("RevivePanel")) << "no revive for a match already won";
    EXPECT_TRUE(gm.levelComplete());
    EXPECT_EQ(gm.endMessage(), "");
    EXPECT_EQ(SaveStore::GetInt("Level_Completed"), 1);
    // Either screen is accepted, as the ending may have reached the one or the other by now.
    EXPECT_TRUE(gm.sellScreenOpen() || gm.resultScreenOpen());
}

TEST_F(MatchFlow, PauseFreezesTheMatchAndResumeRestoresItsTimeScale) {
    HeadlessRunner runner;
    GameManager& gm = start(runner);
    // The stick stays pushed through every pause, so a vehicle that stands still does so because
    // of the pause.
    runner.setAxis("Vertical", 1);
    runner.stepSeconds(3);
    ASSERT_TRUE(MatchPause::instance);
    MatchPause& pause = *MatchPause::instance;

    // Every way in pauses; each time the match stands still until Resume, which gives back its own speed.
    const struct {
        const char* way;
        void (*press)();
    } ways[] = {
        {"back key", [] { Input::PressBackKey(); }},
        {"gamepad Start", [] { Input::PressPauseKey(); }},
        {"focus lost", [] { Engine::instance().setPaused(true); }},
        {"pause button", [] { click("BT_Pause"); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Half speed and not 1, so a Resume that simply set normal speed would be caught.
        Time::setTimeScale(0.5f);
        w.press();
        runner.step();
        ASSERT_TRUE(pause.paused());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(shown("PausePanel"));
        // Pausing must leave nothing unsaved, since a game put in the background may not come
        // back.
        EXPECT_FALSE(SaveStore::hasPendingWrites());
        // Clock and positions are noted after the pause took hold. Three seconds of frames must
        // then leave them exactly equal, with no tolerance.
        const int clock = gm.remainingTime();
        const Vector3 at = head(gm)->position();
        const float opponent = gm.vehicles()[1]->transform()->GetChild(0)->position().x;
        runner.stepSeconds(3);
        EXPECT_EQ(gm.remainingTime(), clock);
        EXPECT_EQ(head(gm)->position(), at);
        EXPECT_EQ(gm.vehicles()[1]->transform()->GetChild(0)->position().x, opponent);

        click("BT_Resume");
        runner.step();
        EXPECT_FALSE(pause.paused());
        EXPECT_FALSE(shown("PausePanel"));
        EXPECT_EQ(Time::timeScale(), 0.5f);
        // At half speed 2.5 seconds of frames are 1.25 seconds of game, enough for the clock to
        // drop at least once.
        runner.stepSeconds(2.5f);
        EXPECT_LT(gm.remainingTime(), clock);
        EXPECT_NE(head(gm)->position(), at);
    }
    // The lost focus case raised this flag. It is lowered so the back key checks start from a
    // running game.
    Engine::instance().setPaused(false);

    // The back key answers the open question before it resumes.
    Input::PressBackKey();
    runner.step();
    click("BT_Quit");
    EXPECT_TRUE(shown("QuitConfirm"));
    Input::PressBackKey();
    runner.step();
    EXPECT_FALSE(shown("QuitConfirm"));
    EXPECT_TRUE(pause.paused());
    // And closes the controls card back to the panel; Start resumes from the card, and the next pause
    // opens on the panel, not on the card.
    click("HelpButton");
    EXPECT_TRUE(shown("Help_Obj"));
    Input::PressBackKey();
    runner.step();
    EXPECT_FALSE(shown("Help_Obj"));
    EXPECT_TRUE(pause.paused());
    EXPECT_TRUE(shown("PausePanel"));
    click("HelpButton");
    Input::PressPauseKey();
    runner.step();
    EXPECT_FALSE(pause.paused());
    Input::PressPauseKey();
    runner.step();
    // Checked before the card is looked for, so the hidden card belongs to a fresh pause and not
    // to a match that is still running.
    EXPECT_TRUE(pause.paused());
    EXPECT_FALSE(shown("Help_Obj"));
    // The levels are the settings: they stay when the match is gone.
    GameObject::Find("SoundLevel")->GetComponent<Slider>()->setValue(0.25f);
    // The two levels differ, so a slider writing to the other one's setting would show.
    GameObject::Find("MusicLevel")->GetComponent<Slider>()->setValue(0.5f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("Sound"), 0.25f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("Music"), 0.5f);
}

TEST_F(MatchFlow, QuittingAbandonsTheMatchAndBanksNothing) {
    HeadlessRunner runner;
    GameManager& gm = start(runner);
    // Written after the start, so the defaults cannot replace it. The balance has to be exactly
    // this after quitting.
    SaveStore::SetInt("Total_Coins", 120);
    runner.setAxis("Vertical", 1);
    runner.stepSeconds(12);
    // With nothing picked up, the zeros below would prove nothing.
    ASSERT_GT(gm.LVL_CurrentStone, 0) << "the match has pickups to lose";
    Input::PressBackKey();
    runner.step();
    click("BT_Quit");
    click("BT_Quit_Confirm");
    // The change of scene needs frames to happen before the active scene is read.
    runner.step(2);

    EXPECT_EQ(runner.engine().activeScene()->name(), "Splash");
    // The pause had set time to 0, which must not follow the player into the menu.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 120);
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_0_1"), 0);
    EXPECT_EQ(SaveStore::GetFloat("Old_Progress_0"), 0.0f);
    EXPECT_EQ(SaveStore::GetInt("Level_Completed"), 0);
}

TEST_F(MatchFlow, StandingsShowRanksInTheVehiclesOwnColours) {
    HeadlessRunner runner;
    GameManager& gm = start(runner, 0);
    runner.step(3);
    ASSERT_EQ(gm.vehicles().size(), 3u);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE("rank " + std::to_string(r + 1));
        // The fourth badge is expected to exist but be hidden, so the lookup has to reach inactive
        // objects as well.
        GameObject* badge = runner.findAny("Rank_" + std::to_string(r + 1));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->activeSelf(), r < 3) << "a badge for each vehicle of the match, no more";
        EXPECT_EQ(badge->transform()->Find("Rank")->gameObject()->GetComponent<Text>()->text(),
                  std::to_string(r + 1));
    }
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const std::string& kind = gm.vehicles()[slot]->gameObject()->name();
        // The number after the first underscore counts from 1 and the vehicle lists from 0, so a
        // name ending in "_2" reads entry 1. Slot 0 is the player's and looks in the player list,
        // the others in the rivals'.
        const int n = std::stoi(kind.substr(kind.find('_') + 1));
        const Color livery = slot == 0 ? content::playerVehicles()[n - 1].livery.body.color
                                       : content::opponentVehicles()[n - 1].livery.body.color;
        EXPECT_EQ(gm.collectionBoxes[slot]->GetComponent<Image>()->color, livery) << kind;
    }
    // The clock shows the match's length before its first tick.
    const int length = Level_Manager::Instance()->levels[0].lvlTime;
    // Whole minutes and the seconds left over: a length of 150 would be shown as 2 and 30.
    EXPECT_EQ(gm.timerText->text(), Format::Clock(length / 60, length % 60));

    // Through the spawn's safe zone every vehicle stays whole on screen.
    int bare = 0;
    for (int frame = 0; frame < 150; ++frame) {
        runner.step();
        for (const auto& v : gm.vehicles()) {
            for (const auto& piece : v->body) {
                // Adds one for each hidden piece in each frame, so even a single frame's flicker
                // makes the total differ from 0. Empty entries are skipped.
                bare += piece && !piece->activeSelf() ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(bare, 0);
}

TEST_F(MatchFlow, EachRivalsRowCarriesItsNameBarsNameAndNoTwoRivalsLookAlike) {
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HeadlessRunner runner;
        // Twelve seeds run over levels 1 to 9, then 0, 1 and 2, so each level index from 0 to 9 is
        // met at least once.
        GameManager& gm = start(runner, seed % 10, seed);
        runner.step(3);
        std::vector<std::string> kinds, names;
        // Slot 0 is the player, so the rivals begin at 1.
        for (std::size_t slot = 1; slot < gm.vehicles().size(); ++slot) {
            const std::string& kind = gm.vehicles()[slot]->gameObject()->name();
            GameObject* bar = runner.findAny("NameBar_" + std::to_string(slot));
            ASSERT_NE(bar, nullptr);
            const std::string name = bar->GetComponent<Text>()->text();
            const Text* row =
                gm.collectionBoxes[slot]->transform()->Find("Name")->gameObject()->GetComponent<Text>();
            EXPECT_EQ(row->text(), name) << "the row names its rival as the bar does";
            // Counted before this rival is added, so it is compared only with those already seen.
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 0) << kind << " twice";
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " twice";
            kinds.push_back(kind);
            names.push_back(name);
        }
        // At least two rivals are needed, or the checks for doubles would pass without comparing
        // anything.
        EXPECT_GE(kinds.size(), 2u);
    }
}

// The head's drawn position, and its physics position, for `frames` frames of driving.
struct Trace {
    std::vector<Vector3> drawn, physics;
};

// Both positions are taken after the same step, so entry i of one list belongs to the same frame
// as entry i of the other.
Trace drive(HeadlessRunner& runner, GameManager& gm, int frames) {
    Trace out;
    for (int i = 0; i < frames; ++i) {
        runner.step();
        Transform* h = gm.player->transform()->GetChild(0);
        out.drawn.push_back(PoseInterpolation::drawPosition(*h));
        out.physics.push_back(h->position());
    }
    return out;
}

// A start from which four seconds of driving ahead meet nobody.
constexpr int kDriveSeed = 3;

TEST_F(MatchFlow, TheDrivingHeadIsDrawnMovingEveryFrameAndTheMatchIsUnchanged) {
    for (const float hz : {60.0f, 144.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(hz)) + " Hz");
        const int frames = static_cast<int>(hz * 4);
        Trace plain, smooth;
        {
            // The first match has its own block, so its runner is gone before the second one
            // starts from the same seed.
            HeadlessRunner runner(1.0f / hz);
            GameManager& gm = start(runner, 0, kDriveSeed);
            runner.setAxis("Vertical", 1);
            plain = drive(runner, gm, frames);
        }
        {
            // Switched on before the runner and the scene exist, so the whole second match is
            // drawn with it. This is the only difference between the two runs.
            PoseInterpolation::setEnabled(true);
            HeadlessRunner runner(1.0f / hz);
            GameManager& gm = start(runner, 0, kDriveSeed);
            runner.setAxis("Vertical", 1);
            smooth = drive(runner, gm, frames);
            // A crash would stop the head and spoil the measured steps, so it is reported by name.
            EXPECT_EQ(gm.CHK_GAME_OVER, 0) << "the player crashed";
            PoseInterpolation::setEnabled(false);
        }
        // Drawing only: the physics went exactly the same way.
        ASSERT_EQ(plain.physics, smooth.physics);

        int stillPhysics = 0;
        int stillDrawn = 0;
        // Starting values that the first measured step replaces: any real step is below 1e9 and
        // above 0.
        float slowest = 1e9f;
        float fastest = 0;
        // From the second second on: the train is up to speed.
        for (int i = static_cast<int>(hz); i < frames; ++i) {
            // The distance the drawn head covers in one frame. At 60 Hz the loop compares frames
            // 60 to 239, each with the one before it.
            const float step = Vector3::Distance(smooth.drawn[i], smooth.drawn[i - 1]);
            // An exact comparison works here, since a frame without a physics step leaves the
            // position untouched.
            stillPhysics += plain.physics[i] == plain.physics[i - 1] ? 1 : 0;
            stillDrawn += step < 1e-4f ? 1 : 0;
            slowest = std::min(slowest, step);
            fastest = std::max(fastest, step);
        }
        // Shows that there was something to smooth. If physics moved in every frame, a drawn head
        // that never stands still would prove nothing.
        EXPECT_GT(stillPhysics, 0) << "without it, some frames have no physics step";
        EXPECT_EQ(stillDrawn, 0);
        // Even steps, not a stagger of long and short ones.
        EXPECT_LT(fastest, slowest * 1.6f) << slowest << " to " << fastest;
    }
}

}  // namespace

namespace {

// What two matches are compared by. The values are copied out, so they outlast the runner that
// produced them.
struct Snapshot {
    Vector3 head;
    int remaining = 0;
    float crops = 0;
};

// The 3-2-1-GO holds the field still, the clock too, says the goal once; at GO the match runs exactly as one
// started without it: the same seed and stick give the same match, game second for game second.
TEST_F(MatchFlow, TheCountdownHoldsTheMatchStillThenStartsItAsBefore) {
    // Plays one match up to the same game time, with or without the countdown. Watching adds the
    // checks made during the count, and it goes with the countdown because it waits for that hold
    // to end.
    auto play = [this](bool countdown, bool watch) {
        // A global switch, set before the match is started and put back to off at the end of each
        // run.
        MatchCountdown::enabled = countdown;
        HeadlessRunner runner;
        GameManager& gm = start(runner);
        // The player takes the stick at GO.
        runner.setAxis("Vertical", countdown ? 0 : 1);
        if (watch) {
            const Vector3 at = head(gm)->position();
            const int remaining = gm.remainingTime();
            // Halfway through the count the hold must be on, with head and clock just as they
            // were.
            runner.stepSeconds(1.5f);
            EXPECT_TRUE(Time::isHeld(TimeHold::Countdown));
            EXPECT_EQ(head(gm)->position(), at) << "nothing moves during the count";
            EXPECT_EQ(gm.remainingTime(), remaining) << "nor does the clock run";
            EXPECT_TRUE(shown("Band"));
            EXPECT_EQ(
                GameObject::Find("Goal")->GetComponent<Text>()->text(),
                "Cut " + ui::thousands(std::llround(gm.LVL_Target)) + " crops before the clock runs out");
            EXPECT_EQ(GameObject::Find("Controls")->GetComponent<Text>()->text(), "WASD / arrows to steer");
            // The stick is taken on the frame the count lets go, not some frames later: every game second
            // after GO must be a driven one for the two matches to be the same.
            runner.stepUntil([] { return !Time::isHeld(TimeHold::Countdown); }, 3 * 60);
            EXPECT_FALSE(Time::isHeld(TimeHold::Countdown)) << "GO";
            // Game time stands still during the hold, so hardly any has passed even though the
            // count took many frames.
            EXPECT_LT(Time::time(), 0.05f) << "game time starts at GO";
            runner.setAxis("Vertical", 1);
            EXPECT_EQ(GameObject::Find("Number")->GetComponent<Text>()->text(), "GO!");
            runner.stepSeconds(1);
            EXPECT_FALSE(shown("Band")) << "the count leaves the screen after GO";
        }
        // Both runs stop at six seconds of game time and not after a number of frames, because the
        // count uses up frames of its own. The limit of 1200 steps only keeps a stuck match from
        // running on.
        runner.stepUntil([] { return Time::time() >= 6.0f; }, 20 * 60);
        const Snapshot s{head(gm)->position(), gm.remainingTime(), gm.LVL_CurrentStone};
        MatchCountdown::enabled = false;
        return s;
    };
    const Snapshot plain = play(false, false);
    const Snapshot counted = play(true, true);
    // Compared without tolerance: with the same seed and stick the two matches must agree to the
    // last digit.
    EXPECT_EQ(counted.head, plain.head);
    EXPECT_EQ(counted.remaining, plain.remaining);
    EXPECT_EQ(counted.crops, plain.crops);
    // Two matches in which nobody moved would agree as well, so the head must have left the
    // origin.
    EXPECT_NE(plain.head, Vector3{}) << "the stick drove";
}

}  // namespace
