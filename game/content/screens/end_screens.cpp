/*
 * Builds the roadside shops and the two end-of-match panels, and leaves pointers to the pieces in
 * GameManager. BuildEndScreens adds a market, shop and parking spot for each level, then puts both
 * panels on one canvas. The panels are built hidden with placeholder texts, and presses on their
 * buttons go back to GameManager. Its lists are appended to, so their order is the level or box
 * index, and a second call on the same GameManager would add everything again.
 */
#include "game/content/screens/end_screens.h"

#include "engine/ui/ui_kit.h"

#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/platform/ad_provider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/content/art/model_parts.h"
#include "game/content/art/palette.h"
#include "game/content/screens/result_card.h"
#include "game/content/templates/scenery.h"
#include "game/content/templates/vehicle_templates.h"
#include "game/data/level_manager.h"
#include "game/match/game_manager.h"
#include "game/widgets/count_animation.h"

namespace content {

namespace {

namespace p = paint;

// Shops stand on the far side of the road past the farm.
constexpr float kShopSetBack = 9.0f;
// The x of levels 0, 5, 10 and so on; the four levels after each of them stand further along by
// kShopStep.
constexpr float kFirstShopX = 530.0f;
constexpr float kShopStep = 7.0f;

using namespace screen;

// A label at `at` from its anchor in `parent`; its pivot sits on the anchor.
Text* label(Transform* parent, std::string name, std::string text, int size, Vector2 anchor, Vector2 at,
            Vector2 box, Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, box);
    return ui::text(g, std::move(text), size, alignment, color);
}

// Callers give the object its Text or Slider before the counter goes on, and pick the type that
// matches it.
CountAnimation* addCounter(GameObject* g, CountAnimation::UIType type) {
    auto* counter = g->AddComponent<CountAnimation>();
    counter->uiType = type;
    return counter;
}

// With `amountLine` the caption moves up by 14, and the caller adds the amount label itself, as
// the result screen does at -26.
Button* button(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color color,
               std::string icon, std::string caption, bool amountLine = false) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, size);
    // The pill takes the presses; the icon below passes false so that it does not catch them in
    // the button's place.
    ui::image(g, color, "pill", true);
    auto* b = g->AddComponent<Button>();
    GameObject* glyph = ui::object("Icon", g->transform());
    ui::rect(glyph)->Place({0, 0.5f}, {30, 0}, {64, 64});
    ui::image(glyph, kInk, std::move(icon), false);
    // Room under the caption for an amount, when the button shows one.
    const float captionY = amountLine ? 14.0f : 0.0f;
    // The caption gives up 120 of the button's width and shifts 30 right to make room for the
    // icon: a 420 wide button leaves it 300.
    label(g->transform(), "Caption", std::move(caption), 34, {0.5f, 0.5f}, {30, captionY}, {size.x - 120, 44},
          kInk);
    return b;
}

// All parts are placed relative to the shop object. The shop stands at a larger z than the road,
// so negative z is the side facing the road, and the counter, crates and sign go there.
void buildShop(Transform* parent, int level) {
    GameObject* shop = makeEmpty("Shop", parent, shopPosition(level));
    Transform* s = shop->transform();
    makePart(s, "Floor", "box", p::kGravel, {0, 0.05f, 0}, {9, 0.1f, 6});
    makePart(s, "Counter", "box", p::kWood, {0, 0.6f, -1.8f}, {7, 1.2f, 1.2f});
    makePart(s, "CounterTop", "box", p::kWhiteTrim, {0, 1.25f, -1.8f}, {7.2f, 0.1f, 1.4f});
    // The remainder picks the side and the half picks front or back: posts 1 and 2 stand at z
    // -2.3, posts 3 and 4 at 2.3, each pair at x -3.4 and 3.4.
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? -3.4f : 3.4f;
        const float z = i < 2 ? -2.3f : 2.3f;
        makePart(s, "Post_" + std::to_string(i + 1), "cylinder", p::kDarkWood, {x, 1.6f, z},
                 {0.25f, 3.2f, 0.25f});
    }
    // Striped awning, tilted down toward the road.
    for (int i = 0; i < 6; ++i) {
        const Paint& stripe = i % 2 == 0 ? p::kBarnRed : p::kWhiteTrim;
        // Centres run from -3.125 to 3.125 in steps equal to the stripe width, so the six stripes
        // meet without gaps and span 7.5. A change to the width needs the step and the first
        // centre changed with it.
        makePart(s, "Awning_" + std::to_string(i + 1), "box", stripe,
                 {-3.125f + 1.25f * static_cast<float>(i), 3.4f, 0}, {1.25f, 0.12f, 5.6f}, {-12, 0, 0});
    }
    makePart(s, "Sign", "sign", p::kWood, {0, 0, -3.6f}, {2.4f, 2.0f, 0.2f});
    // One paint for each crate, from left to right; the loop below indexes this array, so both
    // must keep the same count.
    const Paint* produce[] = {&p::kPumpkinOrange, &p::kHay, &p::kCombineGold, &p::kLeaf};
    for (int i = 0; i < 4; ++i) {
        makePart(s, "Crate_" + std::to_string(i + 1), "crate", *produce[i],
                 {-2.6f + 1.7f * static_cast<float>(i), 1.55f, -1.8f}, {1.2f, 0.6f, 0.9f});
    }
}

void buildSellScreen(Transform* canvas, GameManager& gm) {
    // A strip along the bottom, as wide as the screen allows, so the shop stays in view above it; it stands
    // on the banner's height, so the ad hides none of its counts.
    GameObject* panel = ui::object("SellPanel", canvas);
    // Anchored to both bottom corners, so the width in the size delta is relative to the canvas:
    // -60 leaves 30 free on each side, while the height is a plain 400.
    ui::rect(panel)->setAnchorMin({0, 0});
    ui::rect(panel)->setAnchorMax({1, 0});
    ui::rect(panel)->setPivot({0.5f, 0});
    ui::rect(panel)->setSizeDelta({-60, 400});
    ui::rect(panel)->setAnchoredPosition({0, kStandardBannerHeight + 10});
    ui::image(panel, kCard, "rounded_panel", true);
    Transform* t = panel->transform();

    label(t, "Title", "SELL YOUR HARVEST", 48, {0.5f, 1}, {0, -24}, {900, 56}, kGold);
    label(t, "PickupsCaption", "PICKUPS", 26, {0, 1}, {30, -96}, {260, 34}, kInk);
    gm.CUR_Mining_TXT = label(t, "CUR_Mining_TXT", "0", 56, {0, 1}, {30, -132}, {260, 64}, kInk);
    label(t, "TargetCaption", "LEVEL TARGET", 26, {0, 1}, {30, -212}, {260, 34}, kInk);
    gm.Sell_Mining_TXT = label(t, "Sell_Mining_TXT", "0/0", 40, {0, 1}, {30, -248}, {260, 52}, kInk);

    // Loads of each crop kind against the level's target for it; the match shows one box per kind.
    constexpr float kBox = 96;
    constexpr float kGap = 8;
    label(t, "LoadsCaption", "FULL CART LOADS BY CROP", 26, {0, 1}, {320, -96},
          {(kBox + kGap) * kSellBoxes, 34}, kInk, TextAnchor::MiddleLeft);
    label(t, "LoadsHint", "filled this match / needed for the level", 22, {0, 1}, {320, -128},
          {(kBox + kGap) * kSellBoxes, 30}, kInk, TextAnchor::MiddleLeft);
    GameObject* row = ui::object("TargetBoxes", t);
    // Ten boxes at 96 + 8 make the row 1040 wide, starting at 320, clear of the captions and
    // counts in the left column, which end at 290.
    ui::rect(row)->Place({0, 1}, {320, -168}, {(kBox + kGap) * kSellBoxes, 180});
    for (int i = 0; i < kSellBoxes; ++i) {
        GameObject* box = ui::object("TargetBox_" + std::to_string(i + 1), row->transform());
        ui::rect(box)->Place({0, 1}, {(kBox + kGap) * static_cast<float>(i), 0}, {kBox, 180});
        ui::image(box, kTrack, "panel", false);
        GameObject* icon = ui::object("targetImg", box->transform());
        ui::rect(icon)->Place({0.5f, 1}, {0, -14}, {72, 72});
        // The icon has no sprite yet. The image, counter and box are each appended once per pass,
        // so the same index in targetImg, targetText and TargetBoxes means the same box; keep the
        // three in step.
        gm.targetImg.emplace_back(ui::image(icon, Color::white(), "", false));
        GameObject* count = ui::object("targetText", box->transform());
        ui::rect(count)->Place({0.5f, 0}, {0, 16}, {kBox, 56});
        ui::text(count, "0 / 0", 22, TextAnchor::MiddleCenter, kInk);
        gm.targetText.emplace_back(addCounter(count, CountAnimation::UIType::TargetText));
        box->SetActive(false);
        gm.TargetBoxes.emplace_back(box);
    }

    Button* sell = button(t, "Sell_BTN_Obj", {1, 0}, {-30, 24}, {300, 100}, kGreen, "icon_coin", "SELL");
    GameManager* g = &gm;
    // The pointer is captured by value because the press comes long after this builder has
    // returned.
    sell->onClick.addListener(g, [g] { g->BT_Sell_click(); });
    gm.Sell_BTN_Obj = sell->gameObject();

    panel->SetActive(false);
    gm.sellPanel = panel;
}

void buildResultScreen(Transform* canvas, GameManager& gm) {
    GameObject* panel = ui::object("GameOverPanel", canvas);
    ui::rect(panel)->Stretch();
    // The dim takes every press, so nothing under the result screen can be worked.
    ui::image(panel, kDim, "", true);

    // Opaque, so the sell screen under it does not read through.
    GameObject* card = ui::object("Card", panel->transform());
    ui::rect(card)->Place({0.5f, 0.5f}, {0, 0}, {980, 880});
    ui::image(card, kSolidCard, "rounded_panel", true);
    Transform* c = card->transform();

    // The three headlines share one spot and all start hidden, so just one should be active at a
    // time or they would print over each other.
    auto headline = [&](const char* name, const char* text, Color color) {
        Text* h = label(c, name, text, 72, {0.5f, 1}, {0, -70}, {900, 96}, color);
        h->gameObject()->SetActive(false);
        return h->gameObject();
    };
    gm.lvlCompText = headline("lvlCompText", "LEVEL COMPLETE!", kGold);
    gm.TimeOut_TXT = headline("TimeOut_TXT", "TIME'S UP!", kInk);
    gm.GameOverText = headline("GameOverText", "GAME OVER", kWarn);
    // Clear of the headline's descenders; the crash says why it ended, under the place and the unlock.
    gm.failReasonText = label(c, "failReasonText", "", 30, {0.5f, 1}, {0, -160}, {900, 38}, kWarn);

    // A ribbon under the headline that sweeps full from the match's pickups; its end is authored here.
    GameObject* ribbon = ui::object("sliderText", c);
    ui::rect(ribbon)->Place({0.5f, 1}, {0, -290}, {620, 10});
    ui::image(ribbon, kTrack, "pill", false);
    GameObject* ribbonFill = ui::object("Fill", ribbon->transform());
    ui::rect(ribbonFill)->Stretch();
    ui::image(ribbonFill, kGold, "pill", false);
    auto* ribbonSlider = ribbon->AddComponent<Slider>();
    ribbonSlider->fillRect = ui::rect(ribbonFill);
    ribbonSlider->setInteractable(false);
    CountAnimation* sweep = addCounter(ribbon, CountAnimation::UIType::Slider);
    // Both values are fixed at 100, so the ribbon's sweep ends full however the match went; the
    // progress bar below gets no end value here.
    sweep->maxValue = 100;
    sweep->originalValue = 100;
    gm.sliderText = sweep;

    label(c, "ProgressCaption", "LEVEL PROGRESS", 30, {0.5f, 1}, {0, -310}, {700, 40}, kInk);
    GameObject* bar = ui::object("progressBar", c);
    ui::rect(bar)->Place({0.5f, 1}, {0, -356}, {760, 44});
    ui::image(bar, kTrack, "pill", false);
    GameObject* fill = ui::object("Fill", bar->transform());
    ui::rect(fill)->Stretch({4, 4}, {-4, -4});
    ui::image(fill, kGreen, "pill", false);
    auto* progress = bar->AddComponent<Slider>();
    progress->fillRect = ui::rect(fill);
    // The slider only displays a value, so the player must not be able to drag it.
    progress->setInteractable(false);
    gm.progressBar = addCounter(bar, CountAnimation::UIType::Slider);

    label(c, "CoinsCaption", "COINS EARNED", 30, {0.5f, 1}, {0, -420}, {700, 40}, kInk);
    GameObject* coinIcon = ui::object("CoinIcon", c);
    ui::rect(coinIcon)->Place({0.5f, 1}, {-200, -470}, {84, 84});
    ui::image(coinIcon, Color::white(), "icon_coin", false);
    Text* coins =
        label(c, "coinsText", "0", 84, {0.5f, 1}, {40, -462}, {360, 100}, kGold, TextAnchor::MiddleLeft);
    gm.coinsText = addCounter(coins->gameObject(), CountAnimation::UIType::Text);

    GameManager* g = &gm;
    Button* twice =
        button(c, "collect2x", {0.5f, 0}, {-230, 80}, {420, 130}, kBlue, "icon_video", "COLLECT 2X", true);
    twice->onClick.addListener(g, [g] { g->BT_Collect2x(); });
    gm.collect2x = twice;
    gm.M_2X_Collect_CoinText = label(twice->transform(), "M_2X_Collect_CoinText", "0", 30, {0.5f, 0.5f},
                                     {30, -26}, {300, 40}, kGold);

    Button* home =
        button(c, "HomeButton", {0.5f, 0}, {230, 80}, {420, 130}, kGreen, "icon_home", "COLLECT", true);
    home->onClick.addListener(g, [g] { g->BT_Home(); });
    gm.M_Collect_coinsText =
        label(home->transform(), "M_Collect_coinsText", "0", 30, {0.5f, 0.5f}, {30, -26}, {300, 40}, kGold);

    // The extras go on after the card's own pieces, once the GameManager fields above are set.
    BuildResultCardExtras(c, gm);
    panel->SetActive(false);
    gm.GameOverPanel = panel;
}

}  // namespace

// Integer division and remainder lay the shops out in groups of five. Level 7 gives x = 530 + 7 *
// 2 = 544 and z = kRoadZ + 9 + 2 * 1 = kRoadZ + 11, so each group stands 2 further from the road
// than the one before. Levels count from 0.
Vector3 shopPosition(int level) {
    // Along the road east of the farm track, a little further for each level's market.
    return {kFirstShopX + kShopStep * static_cast<float>(level % 5), 0,
            kRoadZ + kShopSetBack + 2.0f * static_cast<float>(level / 5)};
}

// Derived from the shop's x so the two move together; the z stays on the road whatever the shop's
// setback. Level 7 parks at x = 544 - 1.5 = 542.5.
Vector3 sellPosition(int level) {
    const Vector3 shop = shopPosition(level);
    return {shop.x - 1.5f, kPivotHeight, kRoadZ};
}

float sellHeading(int /*level*/) {
    // Side-on to the camera, heading east along the road.
    return 90.0f;
}

void BuildEndScreens(GameManager& gm, const std::vector<GameObject*>& environments) {
    for (int level = 0; level < Level_Manager::kLevelCount; ++level) {
        const auto k = static_cast<std::size_t>(level);
        // A level with a missing or null environment still gets its market, with a null parent, so
        // that shops and Sell_Tractor_POS keep one entry per level.
        Transform* scenery =
            k < environments.size() && environments[k] ? environments[k]->transform() : nullptr;
        // Names count from 1 and the lists from 0: level 0 is Market_1.
        GameObject* market = makeEmpty("Market_" + std::to_string(level + 1), scenery);
        buildShop(market->transform(), level);
        // Child 0 is the shop because buildShop has just added it. Anything put under the market
        // earlier, such as the parking spot, would be taken for the shop instead.
        gm.shops.emplace_back(market->transform()->GetChild(0));
        // The spot shares the market with its shop, so both positions are read in the same space;
        // the heading is the turn about y.
        GameObject* spot = makeEmpty("Sell_Tractor_POS", market->transform(), sellPosition(level),
                                     {0, sellHeading(level), 0});
        gm.Sell_Tractor_POS.emplace_back(spot->transform());
    }

    GameObject* canvasObject = ui::canvas("EndScreens", kEndScreensSortingOrder);

    // The result screen after the sell screen: drawn over it when both are up.
    buildSellScreen(canvasObject->transform(), gm);
    buildResultScreen(canvasObject->transform(), gm);
}

}  // namespace content
