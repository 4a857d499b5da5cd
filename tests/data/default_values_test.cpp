/*
 * Checks what adding a DefaultValues component does to the save store, as decided by the
 * Default_Values marker found there. An empty store gets the first-run values; with marker 100 the
 * saved data stays; with the other markers tried here, 1 and 99, coins go back to 500 and the
 * saved upgrade is dropped. The store is static, so it is switched to memory before keys are set
 * and the component is created.
 */
#include "game/data/default_values.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/save_store.h"
#include "tests/support/headless_runner.h"

namespace {

class DefaultValuesTest : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::useMemory(); }
    // The tests read the store right after this call without stepping the runner, so the component
    // must write its values while it is being added.
    void createMenuComponent() { GameObject::Create("defaults")->AddComponent<DefaultValues>(); }
    HeadlessRunner runner;
};

TEST_F(DefaultValuesTest, FreshStoreGetsExactlyTheFirstRunValues) {
    createMenuComponent();
    struct Expected {
        const char* key;
        SaveType type;
        // Whichever of the two value fields does not match `type` is expected to read 0.
        int asInt;
        float asFloat;
    };
    // Every key the first run writes, sorted by key as `entries` gives them, and nothing else.
    const Expected expected[] = {
        {"Car_1_Own", SaveType::Int, 1, 0},        {"Current_Level", SaveType::Int, 0, 0},
        {"Default_Values", SaveType::Int, 100, 0}, {"Level_Completed", SaveType::Int, 0, 0},
        {"Music", SaveType::Float, 0, 1.0f},       {"Player_Index", SaveType::Int, 0, 0},
        {"Sound", SaveType::Float, 0, 1.0f},       {"Total_Coins", SaveType::Int, 500, 0},
    };
    const std::vector<SaveEntry> entries = SaveStore::entries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].type, expected[i].type);
        EXPECT_EQ(entries[i].intValue, expected[i].asInt);
        EXPECT_FLOAT_EQ(entries[i].floatValue, expected[i].asFloat);
    }
    EXPECT_EQ(SaveStore::GetInt("PlayerCollection_0_1"), 0) << "a level never played reads 0";
}

TEST_F(DefaultValuesTest, MarkerDecidesBetweenKeepingAndStartingOver) {
    struct Case {
        int marker;
        bool kept;
    };
    for (Case c : {Case{100, true}, Case{1, false}, Case{99, false}}) {
        // Gives each case a fresh store, so only the three keys set below can influence it.
        SaveStore::useMemory();
        SaveStore::SetInt("Default_Values", c.marker);
        SaveStore::SetInt("Total_Coins", 1234);
        SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 7.5f);
        createMenuComponent();
        EXPECT_EQ(SaveStore::GetInt("Total_Coins"), c.kept ? 1234 : 500) << c.marker;
        EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), c.kept ? 7.5f : 0.0f) << c.marker;
        EXPECT_EQ(SaveStore::GetInt("Default_Values"), 100);
    }
}

}  // namespace
