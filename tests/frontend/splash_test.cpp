/*
 * Drives the real menu scene without a window: a test edits the save store, opens the menu, calls
 * its button handlers or presses the back key, and then reads panels, labels and stored values.
 * The store is the link between the steps, since the menu reads it when it starts and writes
 * choices and purchases back. Stored values change at once, while coin labels, models and the
 * loading counter need frames to catch up, so those checks step the runner first. Vehicles and
 * levels are counted from 0 in code but from 1 on labels and in the vehicle keys.
 */
#include "game/frontend/splash.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/animation.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/device.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "game/data/sound_manager.h"
#include "game/frontend/coin_flight.h"
#include "game/upgrades/upgrade_manager.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// The real menu scene, headless; the match it would load is a stand-in, so that only the menu runs.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(shippedAssetsFolder());
        content::RegisterScenes();
        // Has to come after RegisterScenes, which registers a PlayArea of its own that would
        // otherwise take this one's place.
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        Splash::quitApplication = [this] { ++quits; };
    }
    // Brings the real PlayArea back for later tests and drops the quit handler, which holds a
    // pointer to this fixture and must not outlive it.
    void TearDown() override {
        content::RegisterScenes();
        Splash::quitApplication = nullptr;
    }
    // Opens the menu on the store as it is now and runs its first frame. `before` edits the store after the
    // first-run values went in and before the menu starts.
    Splash& open(const std::function<void()>& before = {}) {
        // Loading builds a new menu, so a test that opens twice has to go on with the reference
        // from the second call.
        runner.loadScene("Splash");
        if (before) {
            before();
        }
        // The menu takes in the store during this frame; an edit made later is not seen until
        // something refreshes the screen.
        runner.step();
        Splash* menu = Splash::instance.get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    void back() {
        Input::PressBackKey();
        runner.step();
    }
    // Looks at the object's own flag and not at its parents, so a panel can count as shown while
    // the screen that holds it is hidden.
    static bool shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    static std::string text(const Ref<Text>& t) { return t ? t->text() : "<none>"; }
    static int coins() { return SaveStore::GetInt("Total_Coins"); }

    HeadlessRunner runner;
    int quits = 0;
};

TEST_F(SplashTest, FirstRunShowsTheBalanceLevelOneAndFullSoundAndMusic) {
    Splash& menu = open();
    EXPECT_EQ(text(menu.coinsText), "500");
    EXPECT_EQ(text(menu.curLevelText), "Level 1");
    EXPECT_EQ(text(menu.currSoundValText), "100%");
    EXPECT_EQ(text(menu.currMusicVolText), "100%");
    // The full music setting of 1 times the service's factor of 0.2.
    EXPECT_FLOAT_EQ(Sound_Manager::instance->BG_Sound->volume, 0.2f);
    EXPECT_EQ(Screen::sleepTimeout, SleepTimeout::NeverSleep);
    EXPECT_TRUE(shown(menu.Splash_Obj));
    EXPECT_TRUE(shown(menu.SingleUse_Obj));
    EXPECT_TRUE(shown(menu.Level_Obj));
    EXPECT_FALSE(shown(menu.Selection_Obj));
    // The upgrade shop's first frame has written the tuning table: a fresh install can drive.
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), 6.0f);
    // Level 1 asks for two crop kinds: two boxes, the rest hidden.
    ASSERT_GE(menu.TargetBoxes.size(), 3u);
    EXPECT_TRUE(shown(menu.TargetBoxes[1]));
    EXPECT_FALSE(shown(menu.TargetBoxes[2]));
}

TEST_F(SplashTest, SteppingSoundAndMusicCyclesThroughTheirLevels) {
    Splash& menu = open();
    // The labels fit steps of 0.166 from 0: 0.166 shows as 17%, 0.332 as 33%, 0.498 as 50%, 0.664
    // as 66%, 0.83 as 83% and 0.996 as 100%. The click after that wraps to 0.
    const std::vector<std::string> fromFull{"0%", "17%", "33%", "50%", "66%", "83%", "100%", "0%"};
    for (const std::string& expected : fromFull) {
        menu.BT_Sound_Click();
        EXPECT_EQ(text(menu.currSoundValText), expected);
        EXPECT_FLOAT_EQ(SaveStore::GetFloat("Sound"), menu.soundSlider->value()) << "the slider stores it";
    }
    // At 0% everything the listener hears is silent, and the next button's click does not play.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // Stopped first, so that a click still sounding from the loop is not taken for a new one. This
    // source ignores the listener volume, so the menu itself must hold back from starting it.
    Sound_Manager::instance->BT_Sound->Stop();
    menu.BT_Click_Sound();
    EXPECT_FALSE(Sound_Manager::instance->BT_Sound->isPlaying());

    // Music off keeps the track going at volume 0; stepping up makes it audible again at once.
    for (int i = 0; i < 7; ++i) {
        // Seven clicks are one full cycle, from 100% through 0% and back to 100%.
        menu.BT_Music_Click();
    }
    EXPECT_EQ(text(menu.currMusicVolText), "100%");
    menu.BT_Music_Click();
    EXPECT_EQ(text(menu.currMusicVolText), "0%");
    EXPECT_FLOAT_EQ(Sound_Manager::instance->BG_Sound->volume, 0.0f);
    EXPECT_TRUE(Sound_Manager::instance->BG_Sound->isPlaying());
    menu.BT_Music_Click();
    // One step up from silence is a setting of 0.166, again scaled by 0.2, so about 0.033.
    EXPECT_NEAR(Sound_Manager::instance->BG_Sound->volume, 0.166f * 0.2f, 1e-5f);

    // From half way the steps land on 67%, 83%, 100%, 0%.
    menu.soundSlider->setValue(0.5f);
    // The slider has stored 0.5, and a newly opened menu must start from that stored value.
    Splash& again = open();
    EXPECT_EQ(text(again.currSoundValText), "50%");
    // 0.5 + 0.166 = 0.666 reads 67%, where counting up from 0 gives 0.664 and 66%. The step is
    // added to the current value rather than picked from a fixed list.
    for (const char* expected : {"67%", "83%", "100%", "0%"}) {
        again.BT_Sound_Click();
        EXPECT_EQ(text(again.currSoundValText), expected);
    }
}

// Which panel the back key closes, and what it shows instead, one case per rule.
TEST_F(SplashTest, BackKeyClosesTheTopmostPanel) {
    // setUp brings a panel to the front, the loop below presses back once, and check looks at what
    // is left on screen.
    struct Case {
        const char* what;
        std::function<void(Splash&)> setUp;
        std::function<void(Splash&)> check;
    };
    const std::vector<Case> cases{
        {"home asks to quit, and a second back closes the question", [](Splash&) {},
         [this](Splash& m) {
             EXPECT_TRUE(shown(m.Quit_Obj));
             // The loop has already pressed back once, which opened the question; this second
             // press must close it without counting as a yes.
             back();
             EXPECT_FALSE(shown(m.Quit_Obj));
             EXPECT_TRUE(shown(m.Splash_Obj));
             EXPECT_EQ(quits, 0);
         }},
        {"the controls card goes back to the settings it came from",
         [](Splash& m) {
             m.Splash_Obj->SetActive(false);
             // The card is opened by hand here, so the flag that tells where it returns to has to
             // be set by hand too.
             m.helpFromSettings = true;
             m.Help_Obj->SetActive(true);
         },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.Help_Obj));
             EXPECT_TRUE(shown(m.Setting_Obj));
         }},
        {"every field harvested closes", [](Splash& m) { m.commingSoon_Obj->SetActive(true); },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.commingSoon_Obj));
             EXPECT_FALSE(shown(m.Quit_Obj));
         }},
        {"the garage goes home", [](Splash& m) { m.BT_Tractor_click(); },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.Selection_Obj));
             EXPECT_FALSE(shown(m.playerVehicles));
             EXPECT_TRUE(shown(m.SingleUse_Obj));
             EXPECT_FALSE(shown(m.Quit_Obj));
         }},
        {"settings go home",
         [](Splash& m) {
             m.Splash_Obj->SetActive(false);
             m.Setting_Obj->SetActive(true);
         },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.Setting_Obj));
             EXPECT_TRUE(shown(m.Splash_Obj));
         }},
        {"rate us goes to the settings", [](Splash& m) { m.BT_rate_us_click(); },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.RateUS_Dialog));
             EXPECT_TRUE(shown(m.Setting_Obj));
         }},
        {"more games goes to the settings", [](Splash& m) { m.MoreGamesDialog->SetActive(true); },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.MoreGamesDialog));
             EXPECT_TRUE(shown(m.Setting_Obj));
         }},
        {"the vehicle requirement goes home",
         [](Splash& m) {
             SaveStore::SetInt("Current_Level", 2);
             SaveStore::SetInt("Level_Completed", 2);
             // The level was edited after the menu had started; leaving the selection brings the
             // menu back to the saved level, and PLAY then finds that level's vehicle missing.
             m.BT_Back_From_Selection();
             m.BT_Play_Click();
         },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.forcefully_Buy_Obj));
             EXPECT_TRUE(shown(m.Splash_Obj));
         }},
        {"the buy dialog goes back to the garage",
         [](Splash& m) {
             m.BT_Tractor_click();
             m.buy_Obj->SetActive(true);
         },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.buy_Obj));
             EXPECT_TRUE(shown(m.Splash_Obj));
             EXPECT_TRUE(shown(m.playerVehicles));
             EXPECT_TRUE(shown(m.Selection_Obj)) << "only the dialog closes";
         }},
        {"not enough coins goes back to the garage",
         [](Splash& m) {
             m.BT_Tractor_click();
             // Vehicle 2 is locked on a first run, so trying to buy it with no coins opens the
             // dialog.
             m.BT_Next();
             SaveStore::SetInt("Total_Coins", 0);
             m.BT_Buy_Click();
         },
         [](Splash& m) {
             EXPECT_FALSE(shown(m.not_enough_Obj));
             EXPECT_TRUE(shown(m.playerVehicles));
             EXPECT_TRUE(shown(m.Selection_Obj));
         }},
        {"the loading screen ignores it", [](Splash& m) { m.BT_Play_Click(); },
         [](Splash& m) {
             // Back must neither stop the load nor bring the home screen or the quit question up
             // behind it.
             EXPECT_TRUE(shown(m.loading_obj));
             EXPECT_FALSE(shown(m.Quit_Obj));
             EXPECT_FALSE(shown(m.Splash_Obj));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from first-run values, so coins and levels edited by one do not reach
        // the next.
        SaveStore::DeleteAll();
        Splash& menu = open();
        c.setUp(menu);
        back();
        c.check(menu);
    }
}

TEST_F(SplashTest, RateUsOpensOnceAfterTheArmedWinsAndItsNoLeadsBackWhereItCameFrom) {
    // The dialog needs both an armed flag and at least one completed level: 0 with 3 and 1 with 0
    // stay closed. The marked level is the completed count less one, so 4 completed marks
    // Lvl_3_Show.
    struct Case {
        int armed, completed;
        bool opens;
        const char* markedLevel;
        bool finished;
    };
    // The match arms it after the first wins of levels 1, 2 and 4 and moves "Current_Level" on.
    const Case cases[] = {
        {1, 1, true, "Lvl_0_Show", false}, {1, 2, true, "Lvl_1_Show", false},
        {1, 4, true, "Lvl_3_Show", true},  {0, 3, false, nullptr, false},
        {1, 0, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("armed " + std::to_string(c.armed) + ", completed " + std::to_string(c.completed));
        SaveStore::DeleteAll();
        Splash& menu = open([&] {
            SaveStore::SetInt("RateUS_Dialog_Open", c.armed);
            SaveStore::SetInt("Level_Completed", c.completed);
            SaveStore::SetInt("Current_Level", c.completed);
        });
        EXPECT_EQ(shown(menu.RateUS_Dialog), c.opens);
        if (c.opens) {
            EXPECT_EQ(SaveStore::GetInt("RateUS_Dialog_Open"), 0) << "shown once";
            EXPECT_EQ(SaveStore::GetInt(c.markedLevel), 100);
            // Of these cases, the one with 4 completed levels also closes the matter for good by
            // storing 100.
            EXPECT_EQ(SaveStore::GetInt("Rate_Us_Complete"), c.finished ? 100 : 0);
            menu.BT_RateUs_No();
            EXPECT_TRUE(shown(menu.Splash_Obj)) << "opened by itself: no goes home";
            EXPECT_FALSE(shown(menu.Setting_Obj));
        }
    }
    // Asked for from the settings, no goes back to them.
    Splash& menu = open();
    // Hidden beforehand, so that finding it shown afterwards can only come from the No button.
    menu.Setting_Obj->SetActive(false);
    menu.BT_rate_us_click();
    menu.BT_RateUs_No();
    EXPECT_TRUE(shown(menu.Setting_Obj));
}

TEST_F(SplashTest, ComingSoonShowsOnceAfterTheLastLevel) {
    Splash& menu = open([] {
        SaveStore::SetInt("Level_Completed", 10);
        SaveStore::SetInt("Repeat", 100);
    });
    EXPECT_TRUE(shown(menu.commingSoon_Obj));
    // Opening the panel uses up the flag, which is why the second open on the same store shows
    // nothing.
    EXPECT_EQ(SaveStore::GetInt("Repeat"), 0);
    Splash& again = open();
    EXPECT_FALSE(shown(again.commingSoon_Obj));
}

TEST_F(SplashTest, VideoRewardAddsFiveHundredWithTheJingleEvenWhenEffectsAreOff) {
    Splash& menu = open([] { SaveStore::SetFloat("Sound", 0); });
    menu.Update_Coins(500);
    EXPECT_EQ(coins(), 1000);
    // With Sound at 0 a button click is not even started, but the reward's jingle is.
    EXPECT_TRUE(Sound_Manager::instance->LVL_Complete->isPlaying());
    // Seen arriving: "+500", coins in the air, and the balance counting up as they land.
    runner.step();
    ASSERT_TRUE(menu.coinFlight);
    EXPECT_TRUE(menu.coinFlight->flying());
    // The stored balance is 1000 already; the label keeps the old 500 until coins land.
    EXPECT_EQ(text(menu.coinsText), "500");
    Transform* canvas = menu.coinFlight->transform();
    EXPECT_NE(canvas->Find("Gain"), nullptr);
    EXPECT_EQ(canvas->Find("Gain")->gameObject()->GetComponent<Text>()->text(), "+500");
    // Long enough for the whole flight, after which the label must agree with the store.
    runner.stepSeconds(2.5f);
    EXPECT_FALSE(menu.coinFlight->flying());
    EXPECT_EQ(text(menu.coinsText), "1,000");
}

TEST_F(SplashTest, HostileSavedValuesAreReadAsTheNearestTheMenuHas) {
    // The edit runs before the menu starts. The reward is then added, and coinsAfter is both the
    // stored balance and what the label ends on.
    struct Case {
        const char* name;
        std::function<void()> edit;
        const char* levelShown;
        int reward;
        int coinsAfter;
    };
    // 2,147,483,400 + 500 would pass INT_MAX, which is 2,147,483,647, so the balance has to stop
    // there instead of wrapping to a negative number. Levels outside 0..9 show as Level 1, while
    // index 3 is kept and reads Level 4.
    const Case cases[] = {
        {"FREE 500 at the top of the balance", [] { SaveStore::SetInt("Total_Coins", 2'147'483'400); },
         "Level 1", 500, INT_MAX},
        {"a level past the last", [] { SaveStore::SetInt("Current_Level", INT_MAX); }, "Level 1", 0, 500},
        {"a level below the first", [] { SaveStore::SetInt("Current_Level", INT_MIN); }, "Level 1", 0, 500},
        {"a vehicle past the last", [] { SaveStore::SetInt("Player_Index", 10); }, "Level 1", 0, 500},
        {"a fine level", [] { SaveStore::SetInt("Current_Level", 3); }, "Level 4", 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::useMemory();
        Splash& menu = open(c.edit);
        EXPECT_EQ(text(menu.curLevelText), c.levelShown);
        // The stored level must be in range as well as the label, because other code reads the key
        // directly.
        EXPECT_GE(SaveStore::GetInt("Current_Level"), 0);
        EXPECT_LE(SaveStore::GetInt("Current_Level"), 9);
        // Index 10 is one past the ten vehicles and falls back to the first.
        EXPECT_EQ(SaveStore::GetInt("Player_Index"), 0);
        menu.Update_Coins(c.reward);
        EXPECT_EQ(coins(), c.coinsAfter);
        // The balance counts up to the new total as the coins fly in.
        runner.stepSeconds(2.5f);
        EXPECT_EQ(text(menu.coinsText), ui::thousands(c.coinsAfter));
    }
}

TEST_F(SplashTest, QuitCommitsTheStoreThenLeaves) {
    Splash& menu = open();
    // Gives the store a change to commit. The quit handler of this fixture only counts, so the
    // test runs on and can look at the store afterwards.
    SaveStore::SetInt("Total_Coins", 1234);
    menu.BT_Quit_YES();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(SaveStore::hasPendingWrites());
}

TEST_F(SplashTest, GarageBrowsesBuysAndKeepsTheLastOwnedVehicle) {
    Splash& menu = open();
    menu.BT_Tractor_click();
    EXPECT_FALSE(menu.prevBtn->interactable()) << "first vehicle";
    EXPECT_TRUE(menu.nextBtn->interactable());
    EXPECT_TRUE(shown(menu.Upgrade_Object));
    EXPECT_FALSE(shown(menu.LockIcon));

    menu.BT_Next();
    EXPECT_EQ(text(menu.Vehecle_Number_TXT), "2/10");
    EXPECT_TRUE(shown(menu.LockIcon));
    EXPECT_TRUE(shown(menu.buy_object));
    EXPECT_FALSE(shown(menu.Upgrade_Object));
    EXPECT_EQ(text(menu.priceText), "3,500");
    // Browsing changes which vehicle is shown; the stored index moves only to one the player owns.
    EXPECT_EQ(SaveStore::GetInt("Player_Index"), 0) << "a locked vehicle is not selected";

    // One coin short: the dialog, and nothing bought.
    const int price = menu.priceOfVehicles[1];
    // One below the price is the largest balance that must be refused, and the exact price further
    // down is the smallest that must pass.
    SaveStore::SetInt("Total_Coins", price - 1);
    menu.BT_Buy_Click();
    EXPECT_TRUE(shown(menu.not_enough_Obj));
    EXPECT_EQ(SaveStore::GetInt("Car_2_Own"), 0);
    EXPECT_EQ(coins(), price - 1);
    // Closed by hand, so that the dialog is out of the way for the next attempt.
    menu.not_enough_Obj->SetActive(false);

    // Exactly the price: bought, selected, nothing left, and the shop now prices vehicle 2.
    SaveStore::SetInt("Total_Coins", price);
    // The handler takes the coins straight away; the question about buying belongs to the button
    // in front of it.
    menu.BT_Buy_Click();
    EXPECT_EQ(SaveStore::GetInt("Car_2_Own"), 1);
    EXPECT_EQ(coins(), 0);
    // The stored balance drops at once, but the label counts down over time and is checked only
    // when it has had time to finish.
    runner.stepSeconds(1.5f);
    EXPECT_EQ(text(menu.coinsText), "0") << "the balance counts down to what is left";
    EXPECT_EQ(SaveStore::GetInt("Player_Index"), 1);
    EXPECT_FALSE(shown(menu.LockIcon));
    EXPECT_FALSE(shown(menu.buy_object));
    EXPECT_TRUE(shown(menu.Upgrade_Object));
    EXPECT_EQ(Upgrade_Manager::instance->playerIndex, 1);
    menu.BT_Buy_Yes_Click();
    EXPECT_EQ(coins(), 0) << "an owned vehicle is not sold twice";

    // Browsing on to a locked one and leaving keeps the last owned vehicle shown.
    menu.BT_Slection_By_ID(9);
    EXPECT_FALSE(menu.nextBtn->interactable()) << "last vehicle";
    EXPECT_TRUE(menu.prevBtn->interactable());
    menu.BT_Back_From_Selection();
    // Vehicle 10 was on show but is locked, so leaving goes back to index 1, the one just bought.
    EXPECT_EQ(menu.shownVehicle(), 1);
    // Models are hidden by scaling them to 0, with no clip to wait for, so no frame is run before
    // this check.
    EXPECT_EQ(menu.players[9]->transform()->localScale().x, 0.0f) << "the shown model leaves at once";

    // The model drives in when shown and has settled at full size once its clip has run.
    menu.BT_Tractor_click();
    EXPECT_EQ(Upgrade_Manager::instance->playerIndex, 1) << "the shop follows the garage";
    // Gives the drive-in clip time to end; the scale is not checked before it has settled.
    runner.stepSeconds(2.5f);
    EXPECT_FLOAT_EQ(menu.players[1]->transform()->localScale().x, 1.0f);
}

TEST_F(SplashTest, EveryWayToAVehicleSellsThatVehiclesUpgrades) {
    Splash& menu = open([] {
        SaveStore::SetInt("Car_2_Own", 1);
        SaveStore::SetInt("Car_3_Own", 1);
    });
    Upgrade_Manager& shop = *Upgrade_Manager::instance;
    // Points the shop at another vehicle, reads its price and then puts both the index and the
    // prices back, so asking does not disturb the selection under test.
    auto priceFor = [&](int vehicle) {
        const int was = shop.playerIndex;
        shop.playerIndex = vehicle;
        shop.Require_Calculation();
        const int p = shop.Require_Price_ROLLER_SPEED;
        shop.playerIndex = was;
        shop.Require_Calculation();
        return p;
    };
    // If vehicles 1 and 2 cost the same, the price checks below could not tell which one the shop
    // is selling.
    ASSERT_NE(priceFor(0), priceFor(1));
    const int vehicle2 = priceFor(1);

    // The order matters, since each way starts where the one before it ended: index 1 by number, 2
    // by the next arrow, 1 by the previous arrow, 0 by number. Vehicles 2 and 3 are owned, so
    // passing over them selects them.
    const struct {
        const char* way;
        std::function<void()> go;
        int vehicle;
    } ways[] = {
        {"its number", [&] { ASSERT_TRUE(runner.find("Vehicle_2")->GetComponent<Button>()->click()); }, 1},
        {"the next arrow", [&] { menu.BT_Next(); }, 2},
        {"the previous arrow", [&] { menu.BT_Prev(); }, 1},
        {"the number of vehicle 1", [&] { menu.BT_Slection_By_ID(0); }, 0},
    };
    menu.BT_Tractor_click();
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.go();
        EXPECT_EQ(shop.playerIndex, w.vehicle);
        if (w.vehicle == 1) {
            // The index alone is not enough: the calculated price and the label have to follow it.
            // Finding the number at position 0 means that the label begins with the price.
            EXPECT_EQ(shop.Require_Price_ROLLER_SPEED, vehicle2);
            EXPECT_EQ(text(shop.UPG_ROLLER_SPEED_Price_TXT).find(std::to_string(vehicle2)), 0u)
                << text(shop.UPG_ROLLER_SPEED_Price_TXT);
        }
    }
    // A purchase after the number row raises vehicle 2's level, not vehicle 1's.
    ASSERT_TRUE(runner.find("Vehicle_2")->GetComponent<Button>()->click());
    SaveStore::SetInt("Total_Coins", 100000);
    // Both levels are noted first, so a purchase booked on the wrong vehicle shows up in either of
    // the two checks.
    const int before1 = SaveStore::GetInt("UPG_ROLLER_1_SPEED_SLOT");
    const int before2 = SaveStore::GetInt("UPG_ROLLER_2_SPEED_SLOT");
    shop.BT_UPG_ROLLER_SPEED();
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_2_SPEED_SLOT"), before2 + 1);
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_1_SPEED_SLOT"), before1);
    // Exactly one price is taken, and it is vehicle 2's.
    EXPECT_EQ(coins(), 100000 - vehicle2);
}

TEST_F(SplashTest, LevelSelectUnlocksInOrderAndRemembersTheLastUnlockedLevel) {
    // Two completed levels unlock indices 0 to 2 and leave 3 locked. The collection value of 25
    // feeds the first target row of level 3.
    Splash& menu = open([] {
        SaveStore::SetInt("Level_Completed", 2);
        SaveStore::SetInt("PlayerCollection_2_1", 25);
    });
    menu.BT_Plant_click();
    EXPECT_TRUE(shown(menu.allPlants));
    EXPECT_TRUE(shown(menu.plants[0]));
    EXPECT_FALSE(menu.prevBtn->interactable());
    Button* select = menu.LVL_Select_BTN->GetComponent<Button>();
    // The selected entry is enlarged through the parent of its highlight image: 1.2 when selected,
    // 1.0 when not.
    auto entryScale = [&](int k) {
        return menu.Plant_Selected_Img[static_cast<std::size_t>(k)]->transform()->parent()->localScale().x;
    };
    EXPECT_FLOAT_EQ(entryScale(0), 1.2f);
    EXPECT_FALSE(shown(menu.Plant_Lock_Img[2]));
    EXPECT_TRUE(shown(menu.Plant_Lock_Img[3]));

    menu.BT_Next();
    menu.BT_Next();
    EXPECT_EQ(text(menu.curLevelText), "Level 3");
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 2);
    EXPECT_TRUE(shown(menu.plants[2]));
    EXPECT_FALSE(shown(menu.plants[0]));
    EXPECT_FLOAT_EQ(entryScale(2), 1.2f);
    EXPECT_FLOAT_EQ(entryScale(0), 1.0f);
    const Level& level3 = Level_Manager::Instance()->levels[2];
    const int target = level3.plantSpawn[0].target;
    // The collected amount is capped at the target: a target of 20 would read "20 / 20" and a
    // target of 30 "25 / 30".
    EXPECT_EQ(text(menu.targetText[0]),
              std::to_string(std::min(25, target)) + " / " + std::to_string(target));
    EXPECT_EQ(menu.targetImg[0]->sprite, level3.plantSpawn[0].icon);
    EXPECT_TRUE(select->interactable());

    menu.BT_Next();
    EXPECT_EQ(text(menu.curLevelText), "Level 4");
    EXPECT_TRUE(shown(menu.LVL_Lock_ICON));
    EXPECT_FALSE(select->interactable()) << "a locked level cannot be played";
    // Looking at locked level 4 must not store it, or the next PLAY would start a level that is
    // still closed.
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 2);

    menu.BT_Slection_By_ID(9);
    EXPECT_FALSE(menu.nextBtn->interactable()) << "last level";
    menu.BT_Back_From_Selection();
    // Leaving from locked level 10 falls back to the stored index 2, which reads Level 3.
    EXPECT_EQ(text(menu.curLevelText), "Level 3");
    EXPECT_FALSE(shown(menu.allPlants));
}

TEST_F(SplashTest, PlayChecksTheVehicleTheLevelAsksFor) {
    // Level and inHand count from 0. A null message means that PLAY goes ahead; otherwise it tells
    // whether the needed vehicle must be bought or is owned and just has to be selected.
    struct Case {
        int level, inHand;
        bool requiredOwned;
        const char* message;  // null: the loading screen opens
    };
    const char* buy = "YOU HAVE TO BUY NEW VEHICLE TO PLAY THIS LEVEL";
    const char* select = "YOU HAVE TO SELECT NEW VEHICLE TO PLAY THIS LEVEL";
    // Index 2 is refused with vehicle 0 and accepted with vehicle 1. Index 9 is refused with
    // vehicle 4 and accepted with vehicle 5, so the last two rows sit on either side of the limit.
    const Case cases[] = {
        {0, 0, false, nullptr}, {1, 0, false, nullptr}, {2, 0, false, buy},    {2, 0, true, select},
        {2, 1, true, nullptr},  {9, 4, false, buy},     {9, 5, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1) + ", vehicle " + std::to_string(c.inHand + 1));
        SaveStore::DeleteAll();
        const int required = Splash::requiredVehicle(c.level);
        Splash& menu = open([&] {
            SaveStore::SetInt("Current_Level", c.level);
            SaveStore::SetInt("Level_Completed", c.level);
            SaveStore::SetInt("Player_Index", c.inHand);
            // Owns everything up to the vehicle in hand: inHand 4 sets Car_1_Own to Car_5_Own, so
            // the vehicle in hand is never a locked one.
            for (int v = 1; v <= c.inHand + 1; ++v) {
                SaveStore::SetInt("Car_" + std::to_string(v) + "_Own", 1);
            }
            if (c.requiredOwned) {
                // Owned but not in hand, which is what turns the buy message into the select
                // message.
                SaveStore::SetInt("Car_" + std::to_string(required + 1) + "_Own", 1);
            }
        });
        menu.BT_Play_Click();
        EXPECT_FALSE(shown(menu.Splash_Obj));
        if (!c.message) {
            EXPECT_TRUE(shown(menu.loading_obj));
            EXPECT_FALSE(shown(menu.forcefully_Buy_Obj));
            continue;
        }
        EXPECT_FALSE(shown(menu.loading_obj));
        EXPECT_TRUE(shown(menu.forcefully_Buy_Obj));
        EXPECT_EQ(text(menu.forcefullyTextMsg), c.message);
        // The dialog's way to the garage shows the vehicle needed; PLAY again is still refused.
        EXPECT_EQ(menu.shownVehicle(), required);
        // The needed vehicle is now on show, but showing it does not put it in hand, so the second
        // PLAY must be refused as well.
        menu.BT_Play_Click();
        EXPECT_FALSE(shown(menu.loading_obj)) << "the vehicle in hand has not changed";
        // Goes back to the home screen by hand, from where the garage is opened as a player would
        // open it.
        menu.forcefully_Buy_Obj->SetActive(false);
        menu.Splash_Obj->SetActive(true);
        menu.BT_Tractor_click();
        EXPECT_EQ(text(menu.Vehecle_Number_TXT), std::to_string(required + 1) + "/10");
    }
}

TEST_F(SplashTest, LoadingScreenCountsOneStepAFrameAndHandsOverAtNinetyNine) {
    Splash& menu = open();
    menu.BT_Play_Click();
    auto* label = menu.loading_obj->transform()->Find("Count_TXT")->gameObject()->GetComponent<Text>();
    auto* bar =
        menu.loading_obj->transform()->Find("Fill_Bar_Track/Fill_Bar")->gameObject()->GetComponent<Image>();
    std::vector<int> shownValues;
    float lastFill = 0;
    int frames = 0;
    // The limit of 300 frames turns a load that never ends into a failed check instead of a test
    // that hangs.
    while (SceneManager::GetActiveScene()->name() == "Splash" && frames < 300) {
        runner.step();
        ++frames;
        // The step may have switched scenes, and the label and bar belong to the menu that is then
        // gone, so they must not be read any more.
        if (SceneManager::GetActiveScene()->name() != "Splash") {
            break;
        }
        const std::string t = label->text();
        // Drops the percent sign before converting: "42%" becomes 42.
        shownValues.push_back(std::stoi(t.substr(0, t.size() - 1)));
        lastFill = bar->fillAmount();
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "PlayArea");
    ASSERT_FALSE(shownValues.empty());
    EXPECT_EQ(shownValues.front(), 0);
    EXPECT_EQ(shownValues.back(), 99) << "never 100%";
    for (std::size_t i = 1; i < shownValues.size(); ++i) {
        ASSERT_GE(shownValues[i], shownValues[i - 1]) << "the counter never goes back";
    }
    // One step a frame, however quick the load: about 99 frames on the screen.
    EXPECT_GE(frames, 99);
    // Going from 0 to 99 takes 99 steps at one a frame; the three extra frames leave room for the
    // start and the change of scene.
    EXPECT_LE(frames, 102);
    // The bar shows the same progress as the label, so it ends at 0.99 and not full.
    EXPECT_FLOAT_EQ(lastFill, 0.99f);
}

// Before PLAY the level select says what a locked level asks first and which vehicle a level needs; the
// levels done wear a check.
TEST_F(SplashTest, LevelSelectSaysWhatUnlocksALevelAndTheVehicleItNeeds) {
    Splash& menu = open([] { SaveStore::SetInt("Level_Completed", 2); });
    menu.BT_Plant_click();
    runner.step();
    // Runs a frame before reading, so that the line has followed the last selection. A missing or
    // inactive label gives "<hidden>", which keeps it apart from a visible label with no text.
    auto line = [this](const char* name) {
        runner.step();
        GameObject* g = GameObject::Find(name);
        return g && g->activeInHierarchy() ? g->GetComponent<Text>()->text() : std::string("<hidden>");
    };
    EXPECT_EQ(line("LockReason"), "");
    EXPECT_EQ(line("NeedsVehicle"), "Any vehicle will do");
    menu.BT_Slection_By_ID(2);
    EXPECT_EQ(line("LockReason"), "");
    // rfind with position 0 is a test for the beginning of the text, which leaves the vehicle's
    // name open.
    EXPECT_EQ(line("NeedsVehicle").rfind("Needs the ", 0), 0u);
    EXPECT_NE(line("NeedsVehicle").find("buy it in the garage"), std::string::npos);
    menu.BT_Slection_By_ID(4);
    // Index 4 is level 5, and the reason names the level just before it, not the next one the
    // player has to finish.
    EXPECT_EQ(line("LockReason"), "Complete level 4 to unlock it");
    EXPECT_FALSE(GameObject::Find("LockReasonChip") == nullptr);
    for (int k : {0, 1, 2}) {
        Transform* done = GameObject::Find("Level_" + std::to_string(k + 1))->transform()->Find("Done");
        // Indices 0 and 1 are completed and wear the check; index 2 is unlocked but not done, so
        // it has none.
        EXPECT_EQ(done->gameObject()->activeSelf(), k < 2) << "level " << k + 1;
    }
}

// The garage's upgrade rows: the next level's gain, and a price beyond the balance dimmed with what is
// missing.
TEST_F(SplashTest, UpgradeRowsShowTheNextGainAndWhatIsMissing) {
    // 700 lies between the two prices looked at below, so one row is affordable and the other is
    // not.
    Splash& menu = open([] { SaveStore::SetInt("Total_Coins", 700); });
    menu.BT_Tractor_click();
    runner.step(2);
    Transform* speed = GameObject::Find("RollerSpeed")->transform();
    // Searches inside this row, because other rows have children with the same names.
    auto textOf = [speed](const char* name) {
        return speed->Find(name)->gameObject()->GetComponent<Text>()->text();
    };
    // Four steps of 1.75 make up a range of 7.
    EXPECT_EQ(textOf("Next"), "+1.75 spin") << "a quarter of vehicle 1's roller range";
    EXPECT_EQ(textOf("Need"), "") << "686 is within 700";
    Transform* tractor = GameObject::Find("TractorSpeed")->transform();
    // 700 + 276 makes a price of 976, and the row names the gap rather than the price.
    EXPECT_EQ(tractor->Find("Need")->gameObject()->GetComponent<Text>()->text(), "need 276 more");
    // Vehicle 1 starts at a speed of 6, so the next level would bring it to 6.5.
    EXPECT_EQ(tractor->Find("Next")->gameObject()->GetComponent<Text>()->text(), "+0.5 speed");
}

}  // namespace
