/*
 * Checks how a stored graphics choice becomes a quality level. Store() saves a Choice, Apply()
 * turns it into level 0, 1 or 2 and sets it in QualitySettings, and Label() gives the text for it.
 * Auto depends on the device's memory, which the tests override. Save, quality level and override
 * are all static state, so the fixture resets them around each test.
 */
#include "game/settings/graphics_quality.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/render/quality_settings.h"

namespace {

using graphics_quality::Choice;

class GraphicsQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStore::useMemory();
        QualitySettings::reset();
    }
    void TearDown() override {
        Device::clearMemoryOverride();
        // After ShowLighting() a level change switches the test's lights, so the quality settings
        // are reset before the engine is.
        QualitySettings::reset();
        Engine::instance().reset();
    }
};

TEST_F(GraphicsQualityTest, AutoFollowsTheMemoryRuleAndAChoiceOverridesIt) {
    struct Case {
        int memoryMb;
        Choice stored;
        int level;
        const char* label;
    };
    // The first two rows pin the boundary: Auto gives level 0 at 2048 MB and level 2 from 2049.
    // The others set a choice against the memory rule, such as High on 1024 MB, and the choice
    // wins.
    for (const Case& c : {Case{2048, Choice::Auto, 0, "AUTO (LOW)"},
                          Case{2049, Choice::Auto, 2, "AUTO (HIGH)"}, Case{8192, Choice::Low, 0, "LOW"},
                          Case{1024, Choice::High, 2, "HIGH"}, Case{8192, Choice::Medium, 1, "MEDIUM"}}) {
        SCOPED_TRACE(c.memoryMb);
        Device::setMemoryOverrideMb(c.memoryMb);
        graphics_quality::Store(c.stored);
        EXPECT_EQ(graphics_quality::Apply(), c.level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(graphics_quality::Label(graphics_quality::Stored()), c.label);
    }
}

TEST_F(GraphicsQualityTest, AFreshOrDamagedSaveReadsAsAuto) {
    EXPECT_EQ(graphics_quality::Stored(), Choice::Auto);
    // 7 and -1 lie on either side of the valid choices, and both fall back to Auto instead of
    // being cast to a Choice that does not exist.
    SaveStore::SetInt(graphics_quality::kKey, 7);
    EXPECT_EQ(graphics_quality::Stored(), Choice::Auto);
    SaveStore::SetInt(graphics_quality::kKey, -1);
    EXPECT_EQ(graphics_quality::Stored(), Choice::Auto);
}

TEST_F(GraphicsQualityTest, TheRowCyclesThroughEveryChoice) {
    Choice c = Choice::Auto;
    for (Choice expected : {Choice::Low, Choice::Medium, Choice::High, Choice::Auto}) {
        c = graphics_quality::Next(c);
        EXPECT_EQ(c, expected);
    }
}

TEST_F(GraphicsQualityTest, OnlyTheCheapPresetDrawsWithTheShadowlessLight) {
    GameObject* light = GameObject::Create("light");
    GameObject* shadowLight = GameObject::Create("shadowLight");
    for (int level : {0, 1, 2}) {
        graphics_quality::ShowLighting(level, light, shadowLight);
        EXPECT_EQ(light->activeSelf(), level == 0);
        EXPECT_EQ(shadowLight->activeSelf(), level > 0);
    }
}

TEST_F(GraphicsQualityTest, AutoLetsTheRendererMoveThePresetWithTheLightsAndAPickedOneStays) {
    GameObject* light = GameObject::Create("light");
    GameObject* shadowLight = GameObject::Create("shadowLight");
    Device::setMemoryOverrideMb(8192);
    graphics_quality::Store(Choice::Auto);
    graphics_quality::ShowLighting(graphics_quality::Apply(), light, shadowLight);
    EXPECT_TRUE(QualitySettings::IsAutomatic());
    EXPECT_EQ(QualitySettings::AutomaticCeiling(), 2);

    // ShowLighting() is not called again: the lights follow the level change by themselves.
    // Apply() then returns 0, although 8192 MB alone would give 2, because the stored choice is
    // still Auto.
    QualitySettings::SetQualityLevel(0);  // as Auto does when frames miss
    EXPECT_TRUE(light->activeSelf());
    EXPECT_FALSE(shadowLight->activeSelf());
    EXPECT_EQ(graphics_quality::Label(Choice::Auto), "AUTO (LOW)");
    // The next match keeps what Auto found.
    EXPECT_EQ(graphics_quality::Apply(), 0);

    graphics_quality::Store(Choice::Medium);
    EXPECT_EQ(graphics_quality::Apply(), 1);
    EXPECT_FALSE(QualitySettings::IsAutomatic());
    EXPECT_TRUE(shadowLight->activeSelf());
}

}  // namespace
