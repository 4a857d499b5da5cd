/*
 * Tests the upgrade shop, mostly inside the real menu scene with the garage open. The tests put
 * coins, levels or a vehicle index in the save store, let the shop read them through browse() or a
 * fresh openMenu(), press a purchase, and check the store, the panel's texts, the dialog and the
 * log. The shop sets itself up at its first frame, so a frame has to run before it is used. Levels
 * run from 1 to 5, where 5 is maxed, and store keys count vehicles from 1 while playerIndex counts
 * from 0.
 */
#include "game/upgrades/upgrade_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/particle_system.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/scenes/scenes.h"
#include "game/frontend/splash.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_game.h"

namespace {

// The real menu scene, with the upgrade panel shown as the garage shows it for an owned vehicle.
class UpgradeShop : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(shippedAssetsFolder());
        content::RegisterScenes();
        // A one-object PlayArea stands in for the real match, registered after the real scenes so
        // that it takes the name; TearDown registers the real ones again.
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        openMenu();
    }
    void TearDown() override { content::RegisterScenes(); }
    // Loads the menu anew, which replaces the shop, so the pointer is fetched again after the
    // first frame. Tests call it a second time to see what a later visit reads. A failed ASSERT
    // here leaves only this function, not the calling test.
    void openMenu() {
        runner.loadScene("Splash");
        runner.step();
        shop = Upgrade_Manager::instance.get();
        ASSERT_NE(shop, nullptr) << "the menu scene holds the shop, set at its first frame";
        GameObject* panel = runner.findAny("UpgradePanel");
        ASSERT_NE(panel, nullptr);
        // The panel lives in the garage.
        ASSERT_NE(Splash::instance.get(), nullptr);
        Splash::instance->BT_Tractor_click();
        ASSERT_TRUE(panel->activeInHierarchy());
    }
    // Sets the shop's field, not the saved Player_Index. Require_Calculation must come second, as
    // it works out prices and levels for the index it finds.
    void browse(int vehicle) {
        shop->playerIndex = vehicle;
        shop->Require_Calculation();
    }
    Transform* row(const char* name) { return runner.findAny(name)->transform(); }
    Button* buy(const char* rowName) {
        return row(rowName)->Find("BuyButton")->gameObject()->GetComponent<Button>();
    }
    std::string price(const char* rowName) {
        return row(rowName)->Find("BuyButton/Price")->gameObject()->GetComponent<Text>()->text();
    }
    std::string level(const char* rowName) {
        return row(rowName)->Find("Level")->gameObject()->GetComponent<Text>()->text();
    }
    bool notEnoughShown() { return runner.findAny("NotEnoughCoins")->activeSelf(); }

    HeadlessRunner runner;
    Upgrade_Manager* shop = nullptr;
    LogCapture log;
};

// Every key and value, to prove that a refused purchase changed nothing.
std::vector<std::string> storeDump() {
    std::vector<std::string> out;
    for (const SaveEntry& e : SaveStore::entries()) {
        out.push_back(e.key + "=" + std::to_string(e.intValue) + "/" + std::to_string(e.floatValue));
    }
    return out;
}

TEST_F(UpgradeShop, FreshStoreShowsLevelOneAndNoPurchaseIsAffordable) {
    EXPECT_EQ(SaveStore::GetInt("FirstTime_SHOP_DEFAULT_Value_SET_NEW"), 100);
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 500);
    const struct {
        const char* row;
        const char* price;
    } rows[] = {{"RollerSpeed", "686"}, {"RollerSpike", "916"}, {"TractorSpeed", "976"}};
    // Taken after the menu has written its first-run defaults, so a difference can only come from
    // the clicks.
    const std::vector<std::string> before = storeDump();
    for (const auto& r : rows) {
        EXPECT_EQ(level(r.row), "(LVL 1)") << r.row;
        EXPECT_EQ(price(r.row), r.price) << r.row;
        EXPECT_TRUE(buy(r.row)->interactable()) << r.row;
        runner.findAny("NotEnoughCoins")->SetActive(false);
        EXPECT_TRUE(buy(r.row)->click());
        EXPECT_TRUE(notEnoughShown()) << r.row;
    }
    EXPECT_EQ(storeDump(), before);

    // The dialog closes itself, from either of its buttons.
    for (const char* close : {"OkButton", "CloseButton"}) {
        runner.findAny("NotEnoughCoins")->SetActive(true);
        EXPECT_TRUE(runner.findAny(close)->GetComponent<Button>()->click());
        EXPECT_FALSE(notEnoughShown()) << close;
    }
}

// Calls the handlers directly instead of through the buttons: a maxed row's button takes no
// clicks, so this is how the handler's own refusal is reached. Each case starts from an emptied
// store with the defaults written again.
TEST_F(UpgradeShop, PurchasesAsTable) {
    using Handler = void (Upgrade_Manager::*)();
    struct Case {
        const char* name;
        int vehicle;
        Handler press;
        int coins;
        std::function<void()> before;  // extra store set-up
        const char* slotKey;
        const char* valueKey;
        bool bought;
        int coinsAfter;
        float valueAfter;
    };
    const Handler S = &Upgrade_Manager::BT_UPG_ROLLER_SPEED;
    const Handler K = &Upgrade_Manager::BT_UPG_ROLLER_SPIKE;
    const Handler T = &Upgrade_Manager::BT_UPG_TRACTOR_SPEED;
    // Prices rise by 21 per vehicle: roller speed costs 686 at index 0 and 707 at index 1, tractor
    // speed 976 + 3 * 21 = 1039 at index 3. A roller speed purchase adds 1.75 (8 to 9.75), a
    // tractor one 0.5 (6.2 to 6.7).
    const Case cases[] = {
        {"exactly the price leaves 0",
         0,
         S,
         686,
         {},
         "UPG_ROLLER_1_SPEED_SLOT",
         "UPG_ROLLER_1_SPEED",
         true,
         0,
         9.75f},
        {"one coin short", 0, S, 685, {}, "UPG_ROLLER_1_SPEED_SLOT", "UPG_ROLLER_1_SPEED", false, 685, 8},
        {"the next vehicle costs 21 more",
         1,
         S,
         707,
         {},
         "UPG_ROLLER_2_SPEED_SLOT",
         "UPG_ROLLER_2_SPEED",
         true,
         0,
         9.75f},
        {"spike", 0, K, 1000, {}, "UPG_ROLLER_1_SPIKE_SLOT", "UPG_ROLLER_1_SPIKE", true, 84, 2},
        {"fast tractor",
         3,
         T,
         5000,
         {},
         "UPG_TRACTOR_4_SPEED_SLOT",
         "UPG_TRACTOR_4_SPEED",
         true,
         5000 - 1039,
         7.5f},
        {"adds to the stored value, not from the level", 0, T, 5000,
         [] { SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 6.2f); }, "UPG_TRACTOR_1_SPEED_SLOT",
         "UPG_TRACTOR_1_SPEED", true, 5000 - 976, 6.7f},
        {"vehicle 5's spike comes maxed",
         4,
         K,
         100000,
         {},
         "UPG_ROLLER_5_SPIKE_SLOT",
         "UPG_ROLLER_5_SPIKE",
         false,
         100000,
         1},
        {"a level edited far out of range is maxed", 0, S, 100000,
         [] { SaveStore::SetInt("UPG_ROLLER_1_SPEED_SLOT", 2000000000); }, "UPG_ROLLER_1_SPEED_SLOT",
         "UPG_ROLLER_1_SPEED", false, 100000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::DeleteAll();
        upgrade_tuning::WriteFirstRunDefaults();
        SaveStore::SetInt("Total_Coins", c.coins);
        if (c.before) {
            c.before();
        }
        const int slot = SaveStore::GetInt(c.slotKey);
        runner.findAny("NotEnoughCoins")->SetActive(false);
        log.lines.clear();
        browse(c.vehicle);
        (shop->*c.press)();
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), c.coinsAfter);
        EXPECT_EQ(SaveStore::GetInt(c.slotKey), c.bought ? slot + 1 : slot);
        EXPECT_FLOAT_EQ(SaveStore::GetFloat(c.valueKey), c.valueAfter);
        // The dialog is for missing coins only. A level above 4 is refused as maxed, with a log
        // line and no dialog: vehicle 5's spike at level 5 leaves the 100000 coins untouched.
        EXPECT_EQ(notEnoughShown(), !c.bought && slot <= 4);
        if (slot > 4) {
            EXPECT_TRUE(log.logged("Max Upgrade.."));
        }
    }
}

TEST_F(UpgradeShop, FourRollerSpeedPurchasesMaxItOut) {
    // 686 + 952 + 1318 + 1784 = 4740, so the fourth purchase leaves exactly 0.
    SaveStore::SetInt("Total_Coins", 4740);
    const char* prices[] = {"686", "952", "1,318", "1,784"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(price("RollerSpeed"), prices[k]);
        // Cleared each round, as a burst still playing from the purchase before would satisfy the
        // check.
        shop->Particle_Obj_1->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
        ASSERT_TRUE(buy("RollerSpeed")->click());
        EXPECT_TRUE(shop->Particle_Obj_1->isPlaying()) << "a burst per purchase";
        EXPECT_FALSE(shop->Particle_Obj_2->isPlaying());
        EXPECT_EQ(level("RollerSpeed"), "(LVL " + std::to_string(k + 2) + ")");
    }
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 0);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_ROLLER_1_SPEED"), 15);
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_1_SPEED_SLOT"), 5);
    EXPECT_EQ(price("RollerSpeed"), "MAX UPGRADE");
    EXPECT_FALSE(buy("RollerSpeed")->interactable());
    EXPECT_FALSE(buy("RollerSpeed")->click());
    EXPECT_TRUE(log.logged("ROLLER_SPEED :- 15"));

    // Browsing refreshes the panel: vehicle 5 shows its spike maxed from the start, and its own prices.
    browse(4);
    EXPECT_EQ(price("RollerSpike"), "MAX UPGRADE");
    EXPECT_EQ(level("RollerSpike"), "(LVL 5)");
    EXPECT_EQ(price("RollerSpeed"), "770");
    EXPECT_TRUE(buy("RollerSpeed")->interactable());

    // The next visit to the menu keeps what was bought.
    openMenu();
    // Start-up has run again on the same store, and its default of 8 must not replace the 15.
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_ROLLER_1_SPEED"), 15);
    EXPECT_EQ(price("RollerSpeed"), "MAX UPGRADE");
}

TEST(UpgradeShopStart, FirstFrameSetsInstanceWritesTableAndReadsTheSelectedVehicle) {
    HeadlessRunner runner;
    // Written after the runner is made, as its session brings the store, and before the first
    // frame, when the shop reads the index.
    SaveStore::SetInt("Player_Index", 6);
    auto* shop = GameObject::Create("shop")->AddComponent<Upgrade_Manager>();
    EXPECT_EQ(SaveStore::GetInt("FirstTime_SHOP_DEFAULT_Value_SET_NEW"), 0)
        << "nothing before the first frame";
    runner.step();
    EXPECT_EQ(Upgrade_Manager::instance.get(), shop);
    EXPECT_EQ(shop->playerIndex, 6);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_ROLLER_7_SPEED"), 20);
    // 812 in all: the 686 of vehicle 1 plus 21 for each of the six steps up to vehicle 7.
    EXPECT_EQ(shop->Require_Price_ROLLER_SPEED, 520 + 50 + 21 * 6 + 116);
}

}  // namespace

namespace {

// Values edited into the save by hand: the shop reads them as the nearest it has and never composes a
// key for a vehicle or level that is not there.
TEST_F(UpgradeShop, HostileSavedIndexAndLevelsStayWithinTheShop) {
    struct Case {
        const char* name;
        int playerIndex;
        int slot;
        const char* boughtSlot;
        int slotAfter;
    };
    // An index outside the shop's vehicles is reset to 0. A level below 1 buys level 1, while
    // INT_MAX counts as maxed and stays, so it is not incremented past the int range.
    const Case cases[] = {
        {"vehicle index past the last", 57, 0, "UPG_ROLLER_1_SPEED_SLOT", 1},
        {"vehicle index INT_MAX", INT_MAX, 0, "UPG_ROLLER_1_SPEED_SLOT", 1},
        {"vehicle index negative", INT_MIN, 0, "UPG_ROLLER_1_SPEED_SLOT", 1},
        {"an upgrade level of -2^31", 0, INT_MIN, "UPG_ROLLER_1_SPEED_SLOT", 1},
        {"an upgrade level of 2^31-1", 0, INT_MAX, "UPG_ROLLER_1_SPEED_SLOT", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::SetInt("Player_Index", c.playerIndex);
        SaveStore::SetInt("UPG_ROLLER_1_SPEED_SLOT", c.slot);
        SaveStore::SetInt("Total_Coins", 1'000'000);
        // The shop reads the edited values at its first frame, so the menu has to be loaded again
        // after the store is written.
        ASSERT_NO_FATAL_FAILURE(openMenu());
        EXPECT_EQ(shop->playerIndex, 0);
        EXPECT_EQ(SaveStore::GetInt("Player_Index"), 0) << "reset in the save";
        shop->BT_UPG_ROLLER_SPEED();
        EXPECT_EQ(SaveStore::GetInt(c.boughtSlot), c.slotAfter);
        for (const SaveEntry& e : SaveStore::entries()) {
            // Index 57 taken as it stands would give keys with _58_, and a negative number put
            // into a key would leave a minus sign.
            EXPECT_EQ(e.key.find('-'), std::string::npos) << e.key;
            EXPECT_TRUE(e.key.find("_58_") == std::string::npos && e.key.find("_11_") == std::string::npos)
                << e.key;
        }
        EXPECT_GE(SaveStore::GetInt("Total_Coins"), 0);
    }
    // The log is not cleared between cases, so the line from the INT_MAX case is still there.
    EXPECT_FALSE(log.linesWith("the saved Player_Index 2147483647 names no vehicle").empty());
}

}  // namespace
