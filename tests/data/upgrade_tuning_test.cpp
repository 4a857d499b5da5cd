/*
 * Checks the table of upgrade values written to the save store on a first run, and that writing it
 * again leaves purchases alone. Both tests start on an in-memory store, call the writer and read
 * single keys back.
 */
#include "game/data/upgrade_tuning.h"

#include <gtest/gtest.h>

#include "engine/platform/save_store.h"

namespace {

class UpgradeTuning : public ::testing::Test {
protected:
    void SetUp() override { SaveStore::useMemory(); }
};

TEST_F(UpgradeTuning, FirstRunTableAsShipped) {
    upgrade_tuning::WriteFirstRunDefaults();
    struct Case {
        const char* key;
        float value;
    };
    const Case floats[] = {
        {"UPG_TRACTOR_1_SPEED", 6},      {"UPG_TRACTOR_3_SPEED_MAX", 8}, {"UPG_TRACTOR_4_SPEED", 7},
        {"UPG_TRACTOR_10_SPEED_MAX", 9}, {"UPG_ROLLER_5_SPEED", 20},     {"UPG_ROLLER_7_SPEED_MAX", 30},
        {"UPG_ROLLER_1_SPEED_MAX", 15},  {"UPG_ROLLER_5_SPIKE", 1},      {"UPG_ROLLER_2_SPIKE_MAX", 5},
        {"UPG_TRACTOR_11_SPEED", 0},
    };
    // There is no eleventh tractor: its 0 is what an absent key reads as, and the entry count
    // below leaves no room for it.
    for (const auto& c : floats) {
        EXPECT_FLOAT_EQ(SaveStore::GetFloat(c.key), c.value) << c.key;
    }
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_5_SPIKE_SLOT"), 5);
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_7_SPIKE_SLOT"), 5);
    EXPECT_EQ(SaveStore::GetInt("UPG_ROLLER_6_SPIKE_SLOT"), 1);
    EXPECT_EQ(SaveStore::GetInt("UPG_TRACTOR_10_SPEED_SLOT"), 1);
    EXPECT_EQ(SaveStore::GetInt("FirstTime_SHOP_DEFAULT_Value_SET_NEW"), 100);
    // 10 vehicles x 12 keys, plus the marker.
    EXPECT_EQ(SaveStore::entries().size(), 121u);
}

TEST_F(UpgradeTuning, SecondRunKeepsPurchasesAndEraseBringsDefaultsBack) {
    upgrade_tuning::WriteFirstRunDefaults();
    SaveStore::SetFloat("UPG_TRACTOR_1_SPEED", 6.5f);
    upgrade_tuning::WriteFirstRunDefaults();
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), 6.5f);
    // This removes the marker together with the values, so the next call counts as a first run and
    // puts 6 back over the bought 6.5.
    SaveStore::DeleteAll();
    upgrade_tuning::WriteFirstRunDefaults();
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), 6.0f);
}

}  // namespace
