/*
 * Plays matches to their end and checks everything that follows: banking the loads, advancing the
 * level, the sale, the result screen and the payment. Most tests build a level through the
 * fixture, play one frame, set the pickups by hand and step until the controller reports the match
 * over. They then follow the screens by time and read the outcome from the controller's fields and
 * the save store. The reward is half the pickups, paid in whole coins. Other tests read the save
 * file from outside, run the real play scene or check the result card's wording.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>

#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/content/screens/end_screens.h"
#include "game/content/screens/result_card.h"
#include "game/frontend/coin_flight.h"
#include "game/match/game_manager.h"
#include "game/widgets/count_animation.h"
#include "tests/support/match_fixture.h"
#include "tests/support/shipped_game.h"

namespace {

using match_test::MatchFixture;
using match_test::Options;

// The balance before each match. It isn't zero, so a payment that replaced the balance instead of
// adding to it would show.
constexpr int kCoins = 500;

// Runs about 60 frames per second, unlike the controller tests' four, so frame counts here stop a
// few short of a deadline and then wait with a little slack.
class MatchEnd : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        SaveStore::SetInt("Total_Coins", kCoins);
    }
    // Builds the level, plays its first frame, and plays on with these pickups until the match ends: at the
    // next tick when they reach the target, at the time-out otherwise.
    void endWith(const Options& o, float pickups, std::vector<int> loads = {}) {
        build(o);
        // The first frame sets loads and pickups to zero, so both may only be written after it. An
        // empty list leaves the loads at zero.
        runner.step();
        if (!loads.empty()) {
            gm->playerCollection = loads;
        }
        gm->LVL_CurrentStone = pickups;
        // A clock of n seconds ends the match on tick n + 1, so two extra seconds cover the
        // time-out with one to spare.
        ASSERT_TRUE(runner.stepUntil([&] { return gm->matchOver(); }, (o.lvlTime + 2) * 60));
    }
    // Ends by time-out on the third tick, for tests that care about what comes after the match
    // rather than how it ends.
    static Options shortLevel() {
        Options o;
        o.lvlTime = 2;
        return o;
    }
    // Takes the reference rather than a raw pointer and tests it on each frame, so a panel that is
    // missing or destroyed counts as not shown.
    bool waitFor(const Ref<GameObject>& panel, int frames) {
        return runner.stepUntil([&] { return panel && panel->activeSelf(); }, frames);
    }
    // The result screen up and its counters done.
    void toResult() {
        // Four seconds cover both ways here: one second after a match without a sale, or three
        // after the sell button.
        ASSERT_TRUE(waitFor(gm->GameOverPanel, 4 * 60));
        runner.stepSeconds(2);
    }
    static Button* buttonOf(GameObject* g) { return g ? g->GetComponent<Button>() : nullptr; }
    static std::string textOf(const Ref<CountAnimation>& c) { return c->GetComponent<Text>()->text(); }
};

// Walks the whole winning path: a second's pause, the sell screen at the shop, the sale, three
// more seconds, the result screen and the way home. Pickups set the coins, 60 / 2 = 30, while the
// loads of 1 and 4 set the progress shown.
TEST_F(MatchEnd, TargetOfSixtySellsTheLoadThenCountsThirtyCoins) {
    Options o;
    o.level = 3;
    endWith(o, 60, {1, 4});
    EXPECT_EQ(gm->CHK_GAME_OVER, 1);
    EXPECT_EQ(gm->newCollection, 30.0f);
    EXPECT_TRUE(gm->levelComplete());
    EXPECT_TRUE(gm->GamePanel->activeSelf()) << "the screens wait a second";
    // Three frames short of a second. The wait after it allows four more, so together they pin the
    // delay to one second within a frame or so.
    runner.step(57);
    EXPECT_FALSE(gm->sellPanel->activeSelf());
    ASSERT_TRUE(waitFor(gm->sellPanel, 4));
    EXPECT_FALSE(gm->GamePanel->activeSelf());
    EXPECT_FALSE(gm->GameOverPanel->activeSelf());

    // The camera turns to the level's shop; the vehicle parks before it, still and shown.
    EXPECT_FALSE(follow->IS_LVL);
    EXPECT_FALSE(follow->IS_ZOOM);
    EXPECT_EQ(follow->targetTransform.get(), gm->shops[3].get());
    EXPECT_EQ(follow->xOffset, 15.0f);
    EXPECT_EQ(follow->yOffset, 15.0f);
    EXPECT_EQ(follow->zOffset, -25.0f);
    EXPECT_EQ(camera->fieldOfView, 70.0f);
    Transform* spot = gm->Sell_Tractor_POS[3].get();
    // Set through the train's turned root, some 500 units out: float rounding leaves about 1e-4.
    EXPECT_LT(Vector3::Distance(head()->transform()->position(), spot->position()), 1e-3f);
    // A kinematic body is no longer moved by forces, so the vehicle stays where it was parked.
    EXPECT_TRUE(head()->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(head()->GetComponent<Animation>()->enabled());
    EXPECT_EQ(spot->position(), content::sellPosition(3));

    // One box per crop kind: its icon, and loads against the kind's target (4 loads count as 3 of 3).
    EXPECT_TRUE(gm->TargetBoxes[0]->activeSelf());
    EXPECT_TRUE(gm->TargetBoxes[1]->activeSelf());
    // The level has two crop kinds, so the third box stays hidden.
    EXPECT_FALSE(gm->TargetBoxes[2]->activeSelf());
    EXPECT_EQ(gm->targetImg[1]->sprite, "icon_2");
    EXPECT_EQ(gm->CUR_Mining_TXT->text(), "60");
    EXPECT_EQ(gm->Sell_Mining_TXT->text(), "60/60");
    EXPECT_TRUE(audio->Coin_Collect->isPlaying());
    // Gives the counting texts time to reach their final values.
    runner.stepSeconds(1);
    EXPECT_EQ(textOf(gm->targetText[0]), "1 / 2");
    EXPECT_EQ(textOf(gm->targetText[1]), "3 / 3");

    Button* sell = buttonOf(gm->Sell_BTN_Obj.get());
    ASSERT_TRUE(sell && sell->click());
    EXPECT_TRUE(gm->sold());
    EXPECT_FALSE(sell->interactable()) << "one sale per match";
    EXPECT_TRUE(audio->Cart_Collecting->isPlaying());
    // Three frames short of the three seconds that the result screen waits after the sale.
    runner.step(177);
    EXPECT_FALSE(gm->GameOverPanel->activeSelf()) << "three seconds after the sale";
    toResult();
    EXPECT_TRUE(gm->lvlCompText->activeSelf());
    EXPECT_FALSE(gm->TimeOut_TXT->activeSelf());
    EXPECT_FALSE(gm->GameOverText->activeSelf());
    EXPECT_TRUE(audio->LVL_Complete->isPlaying());
    EXPECT_EQ(textOf(gm->coinsText), "30");
    EXPECT_EQ(gm->M_Collect_coinsText->text(), "30");
    EXPECT_EQ(gm->M_2X_Collect_CoinText->text(), "60");
    // Progress in loads: 1 + 3 of 5.
    Slider* bar = gm->progressBar->GetComponent<Slider>();
    EXPECT_EQ(bar->maxValue(), 5.0f);
    EXPECT_EQ(bar->value(), 4.0f);

    // The click only asks for the menu; the scene changes in the next frame. The balance read
    // afterwards is 500 + 30.
    ASSERT_TRUE(buttonOf(GameObject::Find("HomeButton"))->click());
    runner.step();
    EXPECT_TRUE(inMenu());
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), kCoins + 30);
}

// An odd number of pickups gives half a coin: newCollection keeps 22.5 while screen and balance
// show 22. The doubled figure is cut after doubling, so it is 45 and not 2 x 22 = 44.
TEST_F(MatchEnd, FortyFivePickupsAtTheTimeOutSkipTheSaleAndShowWholeCoins) {
    Options o;
    o.lvlTime = 3;
    build(o);
    runner.step();
    gm->LVL_CurrentStone = 45;
    ASSERT_TRUE(runner.stepUntil([&] { return gm->matchOver(); }, 5 * 60));
    // The clock passes 0 and ends the match one tick later.
    EXPECT_EQ(gm->remainingTime(), -1);
    EXPECT_EQ(gm->newCollection, 22.5f);
    runner.step(58);
    EXPECT_FALSE(gm->GameOverPanel->activeSelf());
    toResult();
    EXPECT_FALSE(gm->sellScreenOpen());
    EXPECT_FALSE(gm->sellPanel->activeSelf());
    EXPECT_TRUE(gm->TimeOut_TXT->activeSelf());
    EXPECT_TRUE(audio->GAME_OVER->isPlaying());
    // The balance gets whole coins, and the screen says so: 22, or 45 doubled.
    EXPECT_EQ(textOf(gm->coinsText), "22");
    EXPECT_EQ(gm->M_Collect_coinsText->text(), "22");
    EXPECT_EQ(gm->M_2X_Collect_CoinText->text(), "45");
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 0) << "not complete: the same level again";
}

// Of the three headlines exactly one is shown. Reaching the target on the very tick that runs out
// of time counts as a win, and only a crash fills in the reason text.
TEST_F(MatchEnd, HeadlineFollowsTheOutcome) {
    struct Case {
        const char* name;
        int lvlTime;
        float pickups;
        const char* crash;  // ends by a refused revive instead of the clock
        const char* shown;
    };
    const Case cases[] = {
        {"target with time left", 75, 40, nullptr, "lvlCompText"},
        {"target on the time-out tick", 2, 40, nullptr, "lvlCompText"},
        {"crash with time left", 75, 10, "VEHICLE CRASHED", "GameOverText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.lvlTime = c.lvlTime;
        o.pickupTarget = 40;
        build(o);
        runner.step();
        // Only the two-second case runs this. It takes the clock to 0 before the pickups are set,
        // so that the next tick sees the target reached and the time run out together.
        while (c.lvlTime < 10 && gm->remainingTime() > 0) {
            ASSERT_TRUE(tick());
        }
        gm->LVL_CurrentStone = c.pickups;
        if (c.crash) {
            ASSERT_TRUE(tick());
            // A crash doesn't end through the clock: the test starts the ending itself and passes
            // the reason that the screen is to show.
            gm->StartCoroutine(gm->GameOver(c.crash));
        } else {
            ASSERT_TRUE(runner.stepUntil([&] { return gm->matchOver(); }, 4 * 60));
        }
        toResult();
        for (const Ref<GameObject>& h : {gm->lvlCompText, gm->TimeOut_TXT, gm->GameOverText}) {
            EXPECT_EQ(h->activeSelf(), h->name() == c.shown) << h->name();
        }
        EXPECT_EQ(gm->failReasonText->text(), c.crash ? c.crash : "");
        runner.engine().reset();
        environments.clear();
    }
}

// Traces one failed match: kind 1 had 3 loads and gains 4, capped at its target of 5; kind 2 goes
// from 1 to 2. That is 7 of 8 loads, or 87.5 percent. The stored 50 percent becomes the bar's
// starting value, 4 of 8.
TEST_F(MatchEnd, LoadsAreBankedCappedAtEachKindsTargetAndOnlyOnce) {
    Options o = shortLevel();
    o.level = 2;
    o.kindTargets = {5, 3};
    // The keys carry the level counted from 0 and the crop kind counted from 1.
    SaveStore::SetInt("PlayerCollection_2_1", 3);
    SaveStore::SetInt("PlayerCollection_2_2", 1);
    SaveStore::SetFloat("Old_Progress_2", 50);
    endWith(o, 20, {4, 1});
    EXPECT_FALSE(gm->levelComplete());
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_2_1"), 5);
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_2_2"), 2);
    EXPECT_EQ(SaveStore::GetInt("Old_Collection_2"), 7);
    EXPECT_EQ(SaveStore::GetFloat("Old_Progress_2"), 87.5f);
    EXPECT_EQ(gm->totalCollection, 7.0f);
    EXPECT_EQ(gm->progressBar->maxValue, 8.0f);
    EXPECT_EQ(gm->progressBar->targetValue, 4.0f) << "the bar starts where the last match left it, in loads";
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 2);
    EXPECT_EQ(SaveStore::GetInt("Level_Completed"), 0);

    // A crash ending arriving after the clock's ends nothing more.
    gm->StartCoroutine(gm->GameOver("VEHICLE CRASHED"));
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_2_1"), 5);
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_2_2"), 2);
    EXPECT_EQ(gm->endMessage(), "");
    EXPECT_EQ(gm->newCollection, 10.0f);
}

// Completion moves the stored level on by one from what the store holds, not from the level just
// played, and wipes that level's partial progress. The count of completed levels only rises:
// replaying level 2 with 7 completed leaves 7.
TEST_F(MatchEnd, CompletionAdvancesTheLevelAndClearsItsProgress) {
    struct Case {
        int level;
        int storedLevel;
        int completedBefore;
        int nextLevel;
        int repeat;
    };
    const Case cases[] = {
        {4, 4, 4, 5, 0},
        {9, 9, 9, 0, 100},  // after the last level the first comes round again
        {2, 6, 7, 7, 0},    // a replayed lower level moves the stored level on by one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Options o;
        o.level = c.level;
        o.pickupTarget = 40;
        const std::string L = std::to_string(c.level);
        SaveStore::SetInt("Level_Completed", c.completedBefore);
        SaveStore::SetInt("PlayerCollection_" + L + "_1", 1);
        SaveStore::SetInt("Old_Collection_" + L, 1);
        SaveStore::SetFloat("Old_Progress_" + L, 20);
        SaveStore::SetInt("Repeat", 0);
        build(o);
        // Written after build, so the controller keeps playing c.level while the store names
        // another one, as in the replay case.
        SaveStore::SetInt("Current_Level", c.storedLevel);
        runner.step();
        gm->playerCollection = {2, 3};
        gm->LVL_CurrentStone = 40;
        ASSERT_TRUE(tick());
        EXPECT_TRUE(gm->levelComplete());
        EXPECT_EQ(SaveStore::GetInt("Current_Level"), c.nextLevel);
        EXPECT_EQ(SaveStore::GetInt("Repeat"), c.repeat);
        EXPECT_EQ(SaveStore::GetInt("Level_Completed"), std::max(c.completedBefore, c.level + 1));
        EXPECT_EQ(SaveStore::GetInt("PlayerCollection_" + L + "_1"), 0);
        EXPECT_EQ(SaveStore::GetInt("PlayerCollection_" + L + "_2"), 0);
        EXPECT_EQ(SaveStore::GetInt("Old_Collection_" + L), 0);
        EXPECT_EQ(SaveStore::GetFloat("Old_Progress_" + L), 0.0f);
        EXPECT_EQ(gm->totalCollection, 5.0f) << "the result screen still shows this match's loads";
        runner.engine().reset();
        environments.clear();
    }
}

// The prompt needs four things at once: level index 0, 1 or 3, a level not completed before, no
// rating given yet and no earlier prompt for that level.
TEST_F(MatchEnd, RatePromptIsAskedForOnFirstCompletionOfLevelsOneTwoAndFour) {
    struct Case {
        int level;
        int completedBefore;
        int rateUsComplete;
        int shown;  // "Lvl_L_Show"
        bool asks;
    };
    // The last three cases each break one condition on a level that would otherwise ask: already
    // completed, already rated, already shown.
    const Case cases[] = {
        {0, 0, 0, 0, true},  {1, 1, 0, 0, true},  {3, 0, 0, 0, true},    {2, 0, 0, 0, false},
        {4, 0, 0, 0, false}, {1, 2, 0, 0, false}, {0, 0, 100, 0, false}, {3, 3, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", completed " << c.completedBefore);
        SaveStore::SetInt("Level_Completed", c.completedBefore);
        SaveStore::SetInt("Rate_Us_Complete", c.rateUsComplete);
        SaveStore::SetInt("Lvl_" + std::to_string(c.level) + "_Show", c.shown);
        // Cleared for each case, or a prompt asked for earlier would still read as 1.
        SaveStore::SetInt("RateUS_Dialog_Open", 0);
        Options o;
        o.level = c.level;
        o.pickupTarget = 40;
        endWith(o, 40);
        EXPECT_EQ(SaveStore::GetInt("RateUS_Dialog_Open"), c.asks ? 1 : 0);
        EXPECT_EQ(SaveStore::GetInt("Level_Completed"), std::max(c.completedBefore, c.level + 1));
        runner.engine().reset();
        environments.clear();
    }
}

// A finished match pays exactly once however the player leaves, and an unfinished one pays nothing
// even with 45 pickups in hand. Plain exits pay 22, the doubled one 45 in all, which is 22 and
// then 23 more.
TEST_F(MatchEnd, CoinsReachTheBalanceOnceWhicheverWayTheSceneIsLeft) {
    enum class Way { Home, DoubleCoins, QuitOnResult, LeaveMidMatch };
    struct Case {
        const char* name;
        Way way;
        int paid;
    };
    const Case cases[] = {
        {"home button", Way::Home, 22},
        {"double coins video", Way::DoubleCoins, 45},
        {"application quits", Way::QuitOnResult, 22},
        {"menu before the end", Way::LeaveMidMatch, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same balance, so one case's payment can't hide in the next.
        SaveStore::SetInt("Total_Coins", kCoins);
        if (c.way == Way::LeaveMidMatch) {
            build();
            runner.step();
            gm->LVL_CurrentStone = 45;
            runner.stepSeconds(2);
            SceneManager::LoadScene("Splash");
            runner.step();
        } else {
            endWith(shortLevel(), 45);
            toResult();
        }
        switch (c.way) {
            case Way::Home:
                ASSERT_TRUE(buttonOf(GameObject::Find("HomeButton"))->click());
                runner.step();
                break;
            case Way::DoubleCoins:
                // What the ads controller does once the video has paid out; a second payout pays nothing.
                ASSERT_TRUE(gm->collect2x->click());
                gm->CoinsDouble();
                gm->CoinsDouble();
                EXPECT_EQ(gm->newCollection, 45.0f);
                // Half a second leaves the doubled figure on screen before the menu comes; the
                // extra second in the next wait is enough to reach it.
                runner.step(30);
                EXPECT_EQ(textOf(gm->coinsText), "45");
                EXPECT_FALSE(inMenu());
                runner.stepSeconds(1);
                break;
            case Way::QuitOnResult:
                runner.engine().shutdown();
                break;
            case Way::LeaveMidMatch:
                break;
        }
        if (c.way != Way::QuitOnResult) {
            EXPECT_TRUE(inMenu());
            runner.stepSeconds(1);
        }
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), kCoins + c.paid);
        runner.engine().reset();
        environments.clear();
        // Read again after the engine has been torn down, since destroying the scene is one more
        // moment at which a payment could be made.
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), kCoins + c.paid) << "paid once";
    }
}

// A game that dies while the result screen is up must have been paid for the progress it banked: the coins
// reach the file in the commit that ends the match's frame, with the level's advance.
TEST_F(MatchEnd, CoinsReachTheFileInTheSameCommitAsTheProgress) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "match_end_commit";
    // A directory left by an interrupted run would hold an old save file, and opening that would
    // not report Created.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(SaveStore::openFile(dir / "save.db").status, SaveOpenStatus::Created);
    SaveStore::SetInt("Default_Values", 100);
    SaveStore::SetFloat("Sound", 1.0f);
    // The new file has none of the values that SetUp wrote to the previous store, so the balance
    // has to be set again.
    SaveStore::SetInt("Total_Coins", kCoins);
    // What another process reading the file would find, this instant.
    auto inFile = [&](const char* key) {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        int value = -1;
        std::string uri = "file:" + (dir / "save.db").string() + "?mode=ro";
        // Without SQLITE_OPEN_URI the name would be taken as a plain file name, and the mode=ro
        // part with it.
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
                SQLITE_OK) {
            // SQLITE_STATIC makes no copy of the key, which is fine because the statement is
            // finished before the function returns.
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        }
        // The statement must go before the connection, which refuses to close while one is open.
        // Both calls accept null, so a failed open or prepare needs no separate path.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    };

    Options o = shortLevel();
    o.level = 4;
    build(o);
    runner.step();
    gm->LVL_CurrentStone = 60;
    // Stops at the first frame in which the file shows the new level. The coins are read straight
    // away with no step between, so they pass only if they were committed no later than the level.
    ASSERT_TRUE(runner.stepUntil([&] { return inFile("Current_Level") == 5; }, 4 * 60))
        << "the level advanced";
    EXPECT_EQ(inFile("Total_Coins"), kCoins + 30) << "and the coins came with it";
    EXPECT_TRUE(gm->GamePanel->activeSelf()) << "before any screen opened";

    // Pays the other half, 30 more, which makes the balance 500 + 60 in the next frame.
    gm->CoinsDouble();
    runner.step();
    EXPECT_EQ(inFile("Total_Coins"), kCoins + 60) << "the doubled half as soon as it is paid";
    runner.stepSeconds(2);
    ASSERT_TRUE(inMenu());
    runner.engine().reset();
    EXPECT_EQ(inFile("Total_Coins"), kCoins + 60) << "leaving pays nothing more";
    // The store lets go of the file before its directory is deleted, and later tests get a store
    // in memory again.
    SaveStore::useMemory();
    std::filesystem::remove_all(dir);
}

// The click spends the button and plays its sound but pays nothing itself; the payment is a
// separate call, CoinsDouble, which nobody makes here.
TEST_F(MatchEnd, DoubleCoinsWithoutAnAdsControllerOnlySpendsTheButton) {
    endWith(shortLevel(), 45);
    toResult();
    ASSERT_TRUE(gm->collect2x->click());
    EXPECT_FALSE(gm->collect2x->interactable());
    EXPECT_TRUE(gm->isDoubleCoinClick);
    EXPECT_TRUE(audio->BT_Sound->isPlaying());
    // Longer than the one and a half seconds in which a real payout leads to the menu, so still
    // being on the result screen means that none was started.
    runner.stepSeconds(3);
    EXPECT_FALSE(inMenu()) << "no video, no payout: the player goes home by the button";
    EXPECT_EQ(gm->newCollection, 22.5f);
    EXPECT_FALSE(gm->collect2x->click());
}

// The real play scene, ended by reaching its target, played out as the simulator plays it.
TEST(MatchEndPlayArea, TargetSellsAtTheShopAndPaysOnTheWayHome) {
    prepareShippedGame();
    sim::MatchConfig config;
    sim::MatchSession session(config);
    ASSERT_TRUE(session.started());
    // The first step has to come before the target is read, because the first frame sets it.
    session.step();
    GameManager* gm = GameManager::instance.get();
    gm->LVL_CurrentStone = gm->LVL_Target;
    bool sawShop = false;
    while (session.step()) {
        // The instance is looked up again on every step because the controller goes away with its
        // scene on the way home, and a pointer kept from before would dangle. The flag limits the
        // check to the first frame of the sell screen.
        if (GameManager* live = GameManager::instance.get(); live && live->sellScreenOpen() && !sawShop) {
            sawShop = true;
            Transform* head = live->player->transform()->GetChild(0);
            EXPECT_LT(Vector3::Distance(head->position(), content::sellPosition(0)), 1e-4f);
            EXPECT_EQ(SimpleFollowCam::instance->targetTransform.get(), live->shops[0].get());
        }
    }
    const sim::MatchResult r = session.result();
    EXPECT_TRUE(sawShop);
    EXPECT_TRUE(session.menuBack());
    EXPECT_EQ(r.outcome, "target");
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.sold);
    // The level's target may be odd, so the half coin is cut off before comparing, as in the
    // payment itself.
    EXPECT_EQ(r.reward, std::trunc(r.target * 0.5f)) << "what is paid, not the half coin";
    EXPECT_EQ(r.coinsAfter, r.coinsBefore + static_cast<int>(r.reward));
    // The player and the first level's two opponents.
    EXPECT_EQ(r.standings.size(), 3u);
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 1);
    EXPECT_EQ(SaveStore::GetInt("Level_Completed"), 1);
    EXPECT_EQ(SaveStore::GetInt("RateUS_Dialog_Open"), 1);
}

}  // namespace

namespace {

// A won card: the place among the rivals and the unlock; a lost one: what was short. The coins the match paid
// fly into the card's balance and are carried on to the menu's.
TEST_F(MatchEnd, ResultCardSaysThePlaceAndTheUnlockOrWhatWasShort) {
    struct Case {
        const char* name;
        int lvlTime;
        float pickups;
        const char* first;
        const char* second;
    };
    // A win puts the place first and the unlock below it. A loss puts the shortfall first, 40 - 28
    // = 12 crops, and moves the place to the second line.
    const Case cases[] = {
        {"won, ahead of both rivals", 75, 40, "You came 1st of 3", "Level 2 unlocked"},
        {"lost at the time-out", 2, 28, "12 crops short", "You came 1st of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetInt("Total_Coins", kCoins);
        Options o;
        o.lvlTime = c.lvlTime;
        o.pickupTarget = 40;
        build(o);
        runner.step();
        gm->LVL_CurrentStone = c.pickups;
        ASSERT_TRUE(runner.stepUntil([&] { return gm->matchOver(); }, 4 * 60));
        toResult();
        Transform* card = gm->GameOverPanel->transform()->Find("Card");
        auto textAt = [card](const char* path) {
            return card->Find(path)->gameObject()->GetComponent<Text>()->text();
        };
        EXPECT_EQ(textAt("placeText"), c.first);
        EXPECT_EQ(textAt("unlockText"), c.second);
        // 20 coins for the win and 14 for the loss, cut to whole coins as in the payment.
        const int paid = static_cast<int>(std::trunc(c.pickups * 0.5f));
        runner.stepSeconds(2);
        EXPECT_EQ(textAt("Balance/Amount"), std::to_string(kCoins + paid)) << "the coins landed";
        // The second case expects 14 and not 34, so the amount carried belongs to one match and
        // doesn't add up over several.
        EXPECT_EQ(CoinFlight::carried, paid) << "and go on to the menu's balance";
        runner.engine().reset();
        environments.clear();
    }
    // Static, so it outlives the engine and would otherwise be carried into a later test's menu.
    CoinFlight::carried = 0;
}

// Checks the wording alone, with no scene. The level argument counts from 0 and the text from 1,
// so finishing level 0 unlocks "Level 2".
TEST(ResultCardLines, SayPlacesShortfallsAndWhatTheNextLevelAsksFor) {
    EXPECT_EQ(content::placeLine(1, 3), "You came 1st of 3");
    EXPECT_EQ(content::placeLine(2, 4), "You came 2nd of 4");
    EXPECT_EQ(content::ordinal(3), "3rd");
    // The teens are the exception: 11 ends in 1 but takes "th", while 22 follows its last digit.
    EXPECT_EQ(content::ordinal(11), "11th");
    EXPECT_EQ(content::ordinal(22), "22nd");
    EXPECT_EQ(content::shortLine(212), "212 crops short");
    // One is the singular; from a thousand on, the number gets a separator.
    EXPECT_EQ(content::shortLine(1), "1 crop short");
    EXPECT_EQ(content::shortLine(1479), "1,479 crops short");
    EXPECT_EQ(content::unlockLine(0, 10, 0), "Level 2 unlocked");
    // Level 3 asks for the third vehicle: said with the unlock while the one in hand is smaller.
    EXPECT_EQ(content::unlockLine(1, 10, 0).rfind("Level 3 unlocked: it asks for the ", 0), 0u);
    // With a vehicle already large enough, the line stops at the unlock and drops the demand.
    EXPECT_EQ(content::unlockLine(1, 10, 5), "Level 3 unlocked");
    // Level 9 is the last of 10, so there is no next level to name.
    EXPECT_EQ(content::unlockLine(9, 10, 9), "Every field harvested!");
}

}  // namespace
