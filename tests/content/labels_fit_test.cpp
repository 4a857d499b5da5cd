// The screens' labels laid out with the game's own font, as the renderer lays them out: a caption, a price,
// a balance or a percentage stays on one line inside its box and clear of the icon and the button beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/platform/save_store.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/scenes/scenes.h"
#include "game/content/screens/ad_creatives.h"
#include "game/content/screens/pause_panel.h"
#include "game/frontend/rate_us_share.h"
#include "game/frontend/splash.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// A text's layout result: the number of lines it took and the strip its words cover, which the
// tests hold against neighbouring boxes.
struct Laid {
    int lines = 0;
    Rect ink;  // where the words are, screen pixels
};

// Lays the text's runs out in its own box on screen, at the scale of its canvas, so wrapping comes
// out as it would at the current screen size. The box goes in with y 0 because only the line count
// and the width are read back. The object must carry a RectTransform.
Laid layOut(const Text* t) {
    const auto* rt = t->GetComponent<RectTransform>();
    const Rect box = rt->screenRect();
    const float ppu = rt->screenScale().x;
    const std::vector<TextRun> runs = t->runs();
    const TextLayout l = LayoutText(FontAtlas::shared(), runs, {box.x, 0, box.width, box.height}, ppu,
                                    t->alignment, t->lineSpacing);
    // Horizontally as the anchor says; the line's height is the box's, near enough for side-by-side checks.
    const int column = static_cast<int>(t->alignment) % 3;
    // The alignment is read as a grid of three columns, so the remainder is 0 for left, 1 for
    // centre and 2 for right. In a box at x 100 that is 200 wide, words 60 wide start at 100, 170
    // or 240.
    const float x = column == 0   ? box.x
                    : column == 1 ? box.center().x - l.width * 0.5f
                                  : box.xMax() - l.width;
    return {l.lines, Rect{x, box.y, l.width, box.height}};
}

// True as soon as one axis separates the two. Edges that just touch count as apart.
bool apart(Rect a, Rect b) {
    return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
}

Text* textAt(const char* object) {
    GameObject* g = GameObject::Find(object);
    return g ? g->GetComponent<Text>() : nullptr;
}

Rect rectOf(const char* object) {
    GameObject* g = GameObject::Find(object);
    return g ? g->GetComponent<RectTransform>()->screenRect() : Rect{};
}

class LabelsFit : public ::testing::TestWithParam<Vector2> {
protected:
    void SetUp() override {
        // Every width here comes from the baked font, so without it no check would mean anything
        // and the test stops at once.
        ASSERT_TRUE(FontAtlas::shared().baked());
        Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
        content::RegisterScenes();
        SceneManager::RegisterScene("PlayArea", [] { GameObject::Create("match"); });
        // Set before a scene is loaded, so its canvases are laid out for the size under test from
        // their first frame.
        Canvas::SetScreenSize(GetParam());
    }
    // Loads the menu and runs two frames before handing it over. The hook runs ahead of those
    // frames, so a test can put saved values in place for the screen to start from.
    Splash& menu(const std::function<void()>& before = {}) {
        runner.loadScene("Splash");
        if (before) {
            before();
        }
        runner.step(2);
        return *Splash::instance;
    }
    // Every button caption shown under `root` on one line.
    static void captionsFit(GameObject* root) {
        // Empty and inactive texts are passed over, so a hidden panel would pass with nothing
        // checked: show it and step once before calling this.
        for (Button* b : root->GetComponentsInChildren<Button>()) {
            for (Text* t : b->gameObject()->GetComponentsInChildren<Text>()) {
                if (!t->text().empty() && t->isActiveAndEnabled()) {
                    EXPECT_EQ(layOut(t).lines, 1) << b->name() << ": \"" << t->text() << "\"";
                }
            }
        }
    }
    HeadlessRunner runner;
    LogCapture quiet;
};

TEST_P(LabelsFit, SettingsPercentagesAndCaptions) {
    Splash& m = menu();
    m.Splash_Obj->SetActive(false);
    m.Setting_Obj->SetActive(true);
    runner.step();
    for (const char* percent : {"SoundPercent", "MusicPercent"}) {
        const Text* t = textAt(percent);
        ASSERT_NE(t, nullptr);
        // Pins the full four characters first, so the fit below is not passed by a shorter figure.
        EXPECT_EQ(t->text(), "100%");
        EXPECT_EQ(layOut(t).lines, 1) << percent;
        // The first letter picks the neighbour: 'S' goes with the sound button, otherwise it is
        // the music button.
        EXPECT_TRUE(apart(layOut(t).ink, rectOf(percent[0] == 'S' ? "BT_Sound" : "BT_Music"))) << percent;
    }
    captionsFit(m.Setting_Obj.get());
}

// The home screen, the level select and every dialog of the menu, each shown in turn.
TEST_P(LabelsFit, TheMenusCaptions) {
    Splash& m = menu();
    captionsFit(m.Splash_Obj.get());
    // One panel at a time is shown, stepped so its layout settles, measured and hidden again
    // before the next.
    for (GameObject* panel : {m.Level_Obj.get(), m.Quit_Obj.get(), m.RateUS_Dialog.get(),
                              m.MoreGamesDialog.get(), m.buy_Obj.get(), m.not_enough_Obj.get(),
                              m.forcefully_Buy_Obj.get(), m.commingSoon_Obj.get(), m.Help_Obj.get()}) {
        ASSERT_NE(panel, nullptr);
        panel->SetActive(true);
        runner.step();
        captionsFit(panel);
        panel->SetActive(false);
    }
}

TEST_P(LabelsFit, TheGaragesFiveDigitPriceAndBalanceReadWhole) {
    Splash& m = menu([] {
        // Seven digits become nine characters with the separators, which makes a long balance to
        // fit beside the coin.
        SaveStore::SetInt("Total_Coins", 1234567);
        SaveStore::SetInt("Player_Index", 0);
    });
    m.BT_Tractor_click();
    m.BT_Slection_By_ID(9);
    // The garage gets a second to show the chosen vehicle before its price is read.
    runner.stepSeconds(1);
    const Text* price = textAt("priceText");
    EXPECT_EQ(price->text(), "52,000");
    const Laid p = layOut(price);
    EXPECT_EQ(p.lines, 1);
    // The ink is as tall as the price's box, so anything that shares its height must clear the
    // words sideways.
    EXPECT_TRUE(apart(p.ink, rectOf("PriceCoin"))) << "the coin covers no digit";
    EXPECT_TRUE(apart(p.ink, rectOf("BuyButton"))) << "BUY covers no digit";

    const Text* balance = m.coinsText.get();
    EXPECT_EQ(balance->text(), "1,234,567");
    const Laid b = layOut(balance);
    EXPECT_EQ(b.lines, 1);
    EXPECT_TRUE(apart(b.ink, rectOf("CoinIcon"))) << "the balance runs under its coin";
    captionsFit(m.Selection_Obj.get());
}

TEST_P(LabelsFit, ALockedLevelShowsItsLockNotItsNumber) {
    Splash& m = menu();
    m.BT_Plant_click();
    runner.step();
    Transform* last = GameObject::Find("Level_10")->transform();
    EXPECT_TRUE(last->Find("Plant_Lock_Img")->gameObject()->activeSelf());
    // Asked of the whole parent chain, since a number under a hidden parent is hidden too. The
    // first level below is the opposite case, where the number must show.
    EXPECT_FALSE(last->Find("Number")->gameObject()->activeInHierarchy()) << "\"10\" shows through its lock";
    EXPECT_TRUE(GameObject::Find("Level_1")->transform()->Find("Number")->gameObject()->activeInHierarchy());
}

TEST_P(LabelsFit, ThePauseCardsCaptions) {
    GameObject* canvas = ui::canvas("HUD", 0);
    const content::PausePanel pause = content::BuildPausePanel(canvas->transform(), canvas->transform());
    // The question and the panel are both switched on, because captions of an inactive object
    // would be skipped.
    pause.confirm->SetActive(true);
    pause.panel->SetActive(true);
    runner.step();
    captionsFit(pause.confirm);
    captionsFit(pause.panel);
}

// Each LabelsFit test runs at both sizes, one 4:3 and one 16:9, so a caption must fit in either
// shape.
INSTANTIATE_TEST_SUITE_P(Sizes, LabelsFit, ::testing::Values(Vector2{800, 600}, Vector2{1920, 1080}),
                         [](const auto& info) {
                             // GoogleTest accepts no point in a test name, so the sizes are cut to
                             // whole numbers, giving "800x600".
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace

namespace {

// The game's own ads: the title keeps to one line over every level, and the interstitial's PLAY NOW is a
// button that goes somewhere (the store page, which says so in a toast).
TEST(AdCreatives, TitlesKeepToOneLineAndPlayNowOpensTheStorePage) {
    ASSERT_TRUE(FontAtlas::shared().baked());
    Resources::setRoot(CROPTRAIN_TEST_DATA "/../../assets");
    HeadlessRunner runner;
    LogCapture log;
    Canvas::SetScreenSize({800, 600});
    // Odd turns build an interstitial and even turns a rewarded video, six of each.
    for (int shown = 0; shown < 12; ++shown) {
        GameObject* canvas = ui::canvas("Ad", 0);
        GameObject* area = ui::object("Area", canvas->transform());
        ui::rect(area)->Stretch();
        content::BuildAdCreative(shown % 2 ? AdFormat::Interstitial : AdFormat::RewardedVideo,
                                 area->transform());
        runner.step();
        // The title may sit right under the area or deeper. The second way searches by name across
        // the scene, so the ad of the turn before must be gone by then.
        const Text* title = area->transform()->Find("Headline")
                                ? area->transform()->Find("Headline")->gameObject()->GetComponent<Text>()
                                : GameObject::Find("Headline")->GetComponent<Text>();
        EXPECT_EQ(layOut(title).lines, 1) << "\"" << title->text() << "\"";
        if (shown % 2) {
            GameObject* play = GameObject::Find("PlayNow");
            ASSERT_NE(play, nullptr);
            Button* press = play->GetComponent<Button>();
            ASSERT_NE(press, nullptr) << "PLAY NOW does something";
            EXPECT_TRUE(press->click());
            // With no window the address is only logged, and that line is the proof that the
            // button leads to the store page.
            const std::string opened =
                "open address (no window, not opened): " + RateUS_Share::appDetailsAddress();
            EXPECT_TRUE(log.logged(opened));
        }
        Destroy(canvas);
        // Destruction needs a frame to take effect. Without this step the next turn could find the
        // old headline or button by name.
        runner.step();
    }
}

}  // namespace
