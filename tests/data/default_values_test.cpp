/*
 * Tests how the defaults component fills the save store at startup. The fixture switches to a
 * store in memory, and attaching the component writes the values at once, without a frame being
 * stepped. A marker entry decides whether existing progress is kept or wiped, so the second test
 * sets it before attaching.
 */
#include "game/data/default_values.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/save_store.h"
#include "tests/support/headless_runner.h"

namespace {

class DefaultValuesTest : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::useMemory(); }
    void createMenuComponent() { GameObject::Create("defaults")->AddComponent<DefaultValues>(); }
    HeadlessRunner runner;
};

TEST_F(DefaultValuesTest, FreshStoreGetsFirstRunValuesInOrder) {
    createMenuComponent();
    auto entries = SaveStore::entries();
    EXPECT_EQ(SaveStore::GetInt("Total_Coins"), 500);
    EXPECT_EQ(SaveStore::GetInt("Car_1_Own"), 1);
    EXPECT_EQ(SaveStore::GetInt("Current_Level"), 0);
    EXPECT_EQ(SaveStore::GetInt("Player_Index"), 0);
    EXPECT_EQ(SaveStore::GetInt("Level_Completed"), 0);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("Sound"), 1.0f);
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("Music"), 1.0f);
    EXPECT_EQ(SaveStore::GetInt("Default_Values"), 100);
    // Absent integers also read as 0, so the checks above cannot show that the zero entries were
    // written. The count can: eight keys, eight entries.
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_0_1"), 0) << "a level never played reads 0";
}

TEST_F(DefaultValuesTest, MarkerDecidesBetweenKeepingAndStartingOver) {
    struct Case {
        int marker;
        bool kept;
    };
    // Markers 1 and 99 show that any nonzero value is not enough. With 99, coins go from 1234 back
    // to 500 and the upgrade from 7.5 to 0.
    for (Case c : {Case{100, true}, Case{1, false}, Case{99, false}}) {
        // Starts each case from an empty store, so nothing from the previous marker carries over.
        SaveStore::useMemory();
        SaveStore::SetInt("Default_Values", c.marker);
        SaveStore::SetInt("Total_Coins", 1234);
        SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 7.5f);
        createMenuComponent();
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), c.kept ? 1234 : 500) << c.marker;
        EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), c.kept ? 7.5f : 0.0f) << c.marker;
        // The marker ends at 100 in every case, so the next start keeps the progress.
        EXPECT_EQ(SaveStore::GetInt("Default_Values"), 100);
    }
}

}  // namespace
