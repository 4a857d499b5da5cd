/*
 * Checks by screen rectangles that the ad banner hides no button a player could press, in the menu
 * and on the two end screens of a match. One helper walks the loaded scenes and returns a
 * description of each covered object; another repeats that at several window sizes and expects an
 * empty list. The screen size is global, so the tests put it back to 800 x 600 when they finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/platform/local_ad_provider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_controller.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/match_fixture.h"
#include "tests/support/shipped_game.h"

namespace {

// The comparisons are strict, so rectangles that just touch do not overlap: a button whose yMin is
// 50 is clear of a banner whose yMax is 50.
bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool inOverlay(const GameObject* g) {
    // Starts at the object itself and climbs to the root, so the overlay object counts as inside
    // the overlay too.
    for (const Transform* t = g->transform(); t; t = t->parent()) {
        if (t->gameObject()->name() == "AdOverlay") {
            return true;
        }
    }
    return false;
}

// Every button the player can press now, outside the ads' own screens, that the banner would cover; and the
// sell strip, whose counts the banner would hide.
std::vector<std::string> coveredButtons() {
    // Everything is gathered before any comparison, because the banner may come after the buttons
    // in the walk.
    GameObject* banner = nullptr;
    std::vector<GameObject*> buttons;
    for (Scene* s : Engine::instance().loadedScenes()) {
        for (const auto& g : s->objects()) {
            if (g->name() == "Banner" && inOverlay(g.get())) {
                banner = g.get();
            }
            if (Button* b = g->GetComponent<Button>(); b && b->isActiveAndEnabled() && !inOverlay(g.get())) {
                buttons.push_back(g.get());
            }
            if (g->name() == "SellPanel" && g->activeInHierarchy()) {
                buttons.push_back(g.get());
            }
        }
    }
    if (!banner || !banner->activeInHierarchy()) {
        // A made-up entry, so that a missing or hidden banner fails the test instead of passing
        // with nothing covered.
        return {"(no banner showing)"};
    }
    const Rect strip = banner->GetComponent<RectTransform>()->screenRect();
    std::vector<std::string> covered;
    for (GameObject* g : buttons) {
        if (overlap(strip, g->GetComponent<RectTransform>()->screenRect())) {
            const Rect r = g->GetComponent<RectTransform>()->screenRect();
            // Name, position and size of both rectangles go into the text, so a failure shows by
            // how much to move things.
            covered.push_back(g->name() + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                              std::to_string(r.width) + "x" + std::to_string(r.height) + " under banner " +
                              std::to_string(strip.x) + "," + std::to_string(strip.y) + " " +
                              std::to_string(strip.width) + "x" + std::to_string(strip.height));
        }
    }
    return covered;
}

// Three wide windows and one tall one, since a layout that fits one shape may not fit the other.
const Vector2 kScreens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {1080, 1920}};

// At each window size the screen has now, no button under the banner.
void expectNoButtonCoveredAtEverySize(HeadlessRunner& runner, const std::string& screen) {
    for (Vector2 size : kScreens) {
        SCOPED_TRACE(screen + std::to_string(size.x) + " x " + std::to_string(size.y));
        Canvas::SetScreenSize(size);
        runner.step();  // the strip follows the window at the next frame
        EXPECT_EQ(coveredButtons(), std::vector<std::string>{});
    }
}

TEST(BannerLayout, TheMenusBannerCoversNoButton) {
    LogCapture quiet;
    useShippedAssets();
    HeadlessRunner runner;
    // Removes a provider left by an earlier test, so a scripted one cannot take the place of a
    // banner that has to be on screen.
    Ads::setAgent(nullptr);
    sim::prepareGame();
    runner.loadScene("Splash");
    runner.stepSeconds(1.0f);
    expectNoButtonCoveredAtEverySize(runner, "");
    Canvas::SetScreenSize({800, 600});
    runner.engine().reset();
    Ads::setAgent(nullptr);
    Level_Manager::Unload();
}

class BannerOnEndScreens : public match_test::MatchFixture {};

// Goes through both end screens in play order: reaching the target opens the sale, and selling
// leads on to the result. Each screen gets a second to settle before it is measured.
TEST_F(BannerOnEndScreens, CoversNoButtonOfTheSellOrResultScreen) {
    Ads::setAgent(nullptr);
    GameObject::Create("Ads")->AddComponent<AdsController>();
    match_test::Options o;
    o.lvlTime = 2;
    build(o);
    runner.step();
    gm->LVL_CurrentStone = 60;  // the target: the sale comes first
    ASSERT_TRUE(runner.stepUntil([&] { return gm->sellScreenOpen(); }, 5 * 60));
    runner.stepSeconds(1.0f);
    expectNoButtonCoveredAtEverySize(runner, "sell screen, ");
    gm->BT_Sell_click();
    ASSERT_TRUE(runner.stepUntil([&] { return gm->resultScreenOpen(); }, 5 * 60));
    runner.stepSeconds(1.0f);
    expectNoButtonCoveredAtEverySize(runner, "result screen, ");
    Canvas::SetScreenSize({800, 600});
    runner.engine().reset();
    Ads::setAgent(nullptr);
}

}  // namespace
