#include "game/frontend/menu_focus.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/platform/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/scenes/scenes.h"
#include "game/frontend/splash.h"
#include "tests/support/headless_runner.h"
#include "tests/support/shipped_game.h"

namespace {

class MenuFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setRoot(shippedAssetsFolder());
        content::RegisterScenes();
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        runner.loadScene("Splash");
        runner.step();
        menu = Splash::instance.get();
        focus = runner.find("FocusCanvas")->GetComponent<MenuFocus>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(focus, nullptr);
    }
    void TearDown() override { content::RegisterScenes(); }
    void press(std::initializer_list<UiNav> keys) {
        for (UiNav k : keys) {
            Input::PressNav(k);
            runner.step(2);  // the key's frame, and one for what it opened to take the focus
        }
    }
    std::string focusedName() const { return focus->focused() ? focus->focused()->name() : "<none>"; }

    HeadlessRunner runner;
    Splash* menu = nullptr;
    MenuFocus* focus = nullptr;
};

TEST_F(MenuFocusTest, KeysMoveTheFocusPressItAndBrowse) {
    EXPECT_EQ(focusedName(), "PlayButton");
    EXPECT_FALSE(focus->ringShown()) << "no ring until a key is used";
    press({UiNav::Left});
    EXPECT_EQ(focusedName(), "GarageButton");
    EXPECT_TRUE(focus->ringShown());
    press({UiNav::Right, UiNav::Right});
    EXPECT_EQ(focusedName(), "LevelsButton");
    press({UiNav::Left, UiNav::Left, UiNav::Submit});
    ASSERT_TRUE(menu->Selection_Obj->activeSelf()) << "Enter pressed GARAGE";

    // In the garage left / right and the shoulders browse; the focus starts on BUY of a locked vehicle.
    press({UiNav::Right, UiNav::PageNext});
    EXPECT_EQ(menu->Vehecle_Number_TXT->text(), "3/10");
    EXPECT_EQ(focusedName(), "BuyButton");
    press({UiNav::PagePrevious});
    EXPECT_EQ(menu->Vehecle_Number_TXT->text(), "2/10");
    // Short of the price: BUY says so at once, no question first.
    press({UiNav::Submit});
    EXPECT_FALSE(menu->buy_Obj->activeSelf());
    EXPECT_TRUE(menu->not_enough_Obj->activeSelf());
    EXPECT_EQ(SaveStore::GetInt("Car_2_Own"), 0) << "the first-run balance is short of it";
    press({UiNav::Submit});
    EXPECT_FALSE(menu->not_enough_Obj->activeSelf()) << "its OK closes it";

    // With the coins: the question, its focus on the safe answer, so Enter twice buys nothing.
    SaveStore::SetInt("Total_Coins", 20000);
    press({UiNav::Submit});
    ASSERT_TRUE(menu->buy_Obj->activeSelf());
    EXPECT_EQ(focusedName(), "No") << "a dialog in front takes the focus, on its safe choice";
    press({UiNav::Submit});
    EXPECT_FALSE(menu->buy_Obj->activeSelf());
    EXPECT_EQ(SaveStore::GetInt("Car_2_Own"), 0);
    press({UiNav::Submit, UiNav::Left, UiNav::Submit});
    EXPECT_EQ(SaveStore::GetInt("Car_2_Own"), 1);
}

TEST_F(MenuFocusTest, APointerPressMovesTheFocusToWhatItPressed) {
    press({UiNav::Next});
    GameObject* levels = runner.find("LevelsButton");
    const Rect r = levels->GetComponent<RectTransform>()->screenRect();
    // Press and release are sent in separate frames to show that the focus moves on the press,
    // before the release completes the click.
    EventSystem::PointerDown(r.center());
    runner.step();
    EXPECT_EQ(focusedName(), "LevelsButton");
    EXPECT_FALSE(focus->ringShown()) << "the pointer needs no ring";
    EventSystem::PointerUp(r.center());
    runner.step();
    ASSERT_TRUE(menu->inLevelSelect() && menu->Selection_Obj->activeSelf())
        << "the click went to the same control";
    // Enter now presses the level select's PLAY, not what the keys had focused before.
    press({UiNav::Submit});
    EXPECT_TRUE(menu->loading_obj->activeSelf());
}

// A slider moved by the keys says its new value at once, and the value is what is stored.
TEST_F(MenuFocusTest, ASliderMovedByTheKeysShowsItsValue) {
    menu->Splash_Obj->SetActive(false);
    menu->Setting_Obj->SetActive(true);
    runner.step();
    EXPECT_EQ(focusedName(), "BT_Sound");
    press({UiNav::Left});
    EXPECT_EQ(focusedName(), "SoundSlider");
    press({UiNav::Left, UiNav::Left});
    EXPECT_NEAR(SaveStore::GetFloat("Sound"), 0.8f, 1e-4f);
    EXPECT_EQ(menu->currSoundValText->text(), "80%");
    // The stepping button goes on from there, not from where the label last was.
    menu->BT_Sound_Click();
    EXPECT_EQ(menu->currSoundValText->text(), "97%");
}

// Escape closes the dialog in front, never more; the quit question opens on STAY.
TEST_F(MenuFocusTest, TheQuitQuestionOpensOnItsSafeAnswer) {
    Input::PressBackKey();
    runner.step(2);
    ASSERT_TRUE(menu->Quit_Obj->activeSelf());
    EXPECT_EQ(focusedName(), "No");
    press({UiNav::Submit});
    EXPECT_FALSE(menu->Quit_Obj->activeSelf()) << "Enter on the default stays";
}

}  // namespace
