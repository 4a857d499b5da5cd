#include "game/frontend/splash.h"

#include <gtest/gtest.h>

#include "engine/core/animation.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/content/scenes.h"
#include "game/data/level_manager.h"
#include "tests/support/headless_runner.h"

namespace {

// The real menu scene, headless; the match it would load is a stand-in, so that only the menu runs.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
        content::RegisterScenes();
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        Splash::quitApplication = [this] { ++quits; };
    }
    void TearDown() override {
        content::RegisterScenes();
        Splash::quitApplication = nullptr;
    }
    // Opens the menu on the store as it is now and runs its first frame.
    Splash& open() {
        runner.loadScene("Splash");
        runner.step();
        Splash* menu = Splash::instance.get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    static bool shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }

    HeadlessRunner runner;
    int quits = 0;
};

TEST_F(SplashTest, GarageShowsTheModelDrivingIn) {
    Splash& menu = open();
    menu.BT_Tractor_click();
    Animation* model = menu.players[0].get();
    runner.stepSeconds(2.5f);
    EXPECT_FLOAT_EQ(model->transform()->localScale().x, 1.0f);
}

}  // namespace
