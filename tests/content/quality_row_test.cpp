/*
 * Presses the pause panel's quality button through a full cycle in a loaded match and checks,
 * after each press, the stored choice, the caption, the quality level and which light object is
 * active. The fixture fixes the device memory before the scene loads and undoes its process-wide
 * settings afterwards, so they do not carry into later tests.
 */
#include "game/content/screens/quality_row.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/device.h"
#include "engine/platform/save_store.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/scenes/scenes.h"
#include "game/data/level_manager.h"
#include "game/data/upgrade_tuning.h"
#include "game/match/game_manager.h"
#include "game/match/match_pause.h"
#include "game/settings/graphics_quality.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

// The scene's object of that name, shown or not.
GameObject* find(std::string_view name) {
    // When names repeat, the first object in the scene's list wins.
    for (const auto& g : SceneManager::GetActiveScene()->objects()) {
        if (g->name() == name) {
            return g.get();
        }
    }
    return nullptr;
}

class QualityRow : public ::testing::Test {
protected:
    void SetUp() override {
        useShippedAssets();
        content::RegisterScenes();
        upgrade_tuning::WriteFirstRunDefaults();
        // The "AUTO (HIGH)" captions expected below rest on this figure rather than on the memory
        // of the machine running the test.
        Device::setMemoryOverrideMb(8192);
    }
    void TearDown() override {
        Device::clearMemoryOverride();
        QualitySettings::reset();
        Level_Manager::Unload();
    }
    static std::string caption(GameObject* button) {
        Text* t = button ? button->GetComponentInChildren<Text>(true) : nullptr;
        // A missing button or text yields a readable mismatch instead of a null dereference.
        return t ? t->text() : "<none>";
    }

    HeadlessRunner runner;
};

TEST_F(QualityRow, InAMatchEachPressStoresTheNextChoiceAndSwapsTheLightAtOnce) {
    runner.loadScene("PlayArea");
    runner.step();
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(MatchPause::instance);
    MatchPause::instance->Pause();
    GameObject* row = find("QualityChoice");
    ASSERT_NE(row, nullptr) << "the pause panel has a quality row";
    EXPECT_EQ(caption(row), "AUTO (HIGH)");
    EXPECT_TRUE(gm->shadowLight->activeSelf());

    struct Step {
        graphics_quality::Choice stored;
        const char* label;
        int level;
    };
    // Each entry is one press on from the last, so the order matters: starting at Auto, four
    // presses come back to it. High and Auto both give level 2, so only the stored choice and
    // caption tell them apart.
    for (const Step& s :
         {Step{graphics_quality::Choice::Low, "LOW", 0}, Step{graphics_quality::Choice::Medium, "MEDIUM", 1},
          Step{graphics_quality::Choice::High, "HIGH", 2},
          Step{graphics_quality::Choice::Auto, "AUTO (HIGH)", 2}}) {
        SCOPED_TRACE(s.label);
        ASSERT_TRUE(row->GetComponent<Button>()->click());
        EXPECT_EQ(graphics_quality::Stored(), s.stored);
        EXPECT_EQ(caption(row), s.label);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), s.level);
        // No frame is stepped after the click, so the swap must happen within it: Low gives level
        // 0 and `light` alone, Medium gives level 1 and `shadowLight` alone.
        EXPECT_EQ(gm->light->activeSelf(), s.level == 0);
        EXPECT_EQ(gm->shadowLight->activeSelf(), s.level > 0);
    }
}

}  // namespace
