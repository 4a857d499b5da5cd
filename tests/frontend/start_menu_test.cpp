/*
 * Loads the Splash scene headlessly, checks the balance, level and tractor speed that a first run
 * shows and stores, then presses Play and steps one more frame before reading the active scene.
 */
#include "game/frontend/start_menu.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/content/scenes.h"
#include "tests/support/headless_runner.h"

namespace {

TEST(StartMenu, ShowsTheStoreAndPlayLoadsTheMatch) {
    HeadlessRunner runner;
    Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
    // Has to come before the PlayArea stub below: registering a name again replaces its scene,
    // which is also how the test's last line brings the real match back.
    content::RegisterScenes();
    // The real match is heavy; the menu only needs something to switch to.
    SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
    runner.loadScene("Splash");
    runner.step();
    GameObject* canvas = runner.find("MenuCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* menu = canvas->GetComponent<StartMenu>();
    EXPECT_EQ(menu->coinsText->text(), "500") << "the first-run balance";
    EXPECT_EQ(menu->levelText->text(), "Level 1");
    EXPECT_FLOAT_EQ(SaveStore::GetFloat("UPG_TRACTOR_1_SPEED"), 6.0f) << "a fresh install can drive";
    GameObject* play = runner.find("PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->GetComponent<Button>()->click());
    runner.step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "PlayArea");
    content::RegisterScenes();  // leave the real scenes registered for whoever runs next
}

}  // namespace
