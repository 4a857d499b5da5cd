#include "game/content/screens/revive_panel.h"

#include "engine/ui/ui_kit.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/content/art/palette.h"
#include "game/match/game_manager.h"

namespace content {

namespace {

constexpr Color kShade = Color::hex(0x14171C, 0.62f);
constexpr Color kCard = Color::hex(0x2B2F36, 0.94f);
constexpr Color kInk = Color::hex(0xF1E6C8);
constexpr Color kRing = Color::hex(0xE8B923);
constexpr Color kCloseFill = Color::hex(0x8E2420);
constexpr Vector2 kCardSize{760, 600};

GameObject* uiObject(std::string name, Transform* parent) {
    return ui::object(std::move(name), parent);
}
RectTransform* rectOf(GameObject* g) {
    return ui::rect(g);
}
Image* addImage(GameObject* g, Color color, std::string sprite, bool takesHits) {
    return ui::image(g, color, std::move(sprite), takesHits);
}

// A centred label filling its parent.
Text* addLabel(Transform* parent, std::string name, std::string text, int size, Color color) {
    GameObject* g = uiObject(std::move(name), parent);
    rectOf(g)->Stretch();
    return ui::text(g, std::move(text), size, TextAnchor::MiddleCenter, color);
}

}  // namespace

RevivePanel BuildRevivePanel(Transform* canvas, GameManager& gm) {
    RevivePanel out;
    // The shade takes every press over the field: nothing reaches the stick while the offer is open.
    GameObject* panel = uiObject("RevivePanel", canvas);
    rectOf(panel)->Stretch();
    addImage(panel, kShade, "", true);
    out.panel = panel;

    GameObject* card = uiObject("Card", panel->transform());
    rectOf(card)->Place({0.5f, 0.5f}, {0, 0}, kCardSize);
    addImage(card, kCard, "rounded_panel", true);
    Transform* c = card->transform();

    GameObject* title = uiObject("Title", c);
    rectOf(title)->Place({0.5f, 1}, {0, -40}, {kCardSize.x - 160, 90});
    addLabel(title->transform(), "TitleText", "VEHICLE CRASHED", 52, kInk);

    GameObject* hint = uiObject("Hint", c);
    rectOf(hint)->Place({0.5f, 1}, {0, -122}, {kCardSize.x - 80, 50});
    addLabel(hint->transform(), "HintText", "Watch a video to keep going", 32, kInk);

    GameObject* ring = uiObject("Countdown", c);
    rectOf(ring)->Place({0.5f, 0.5f}, {0, 10}, {190, 190});
    addImage(ring, kRing, "ring", false);
    Text* countdown = addLabel(ring->transform(), "reviveTimeText", "5", 110, kInk);

    GameObject* revive = uiObject("BT_Revive", c);
    rectOf(revive)->Place({0.5f, 0}, {0, 48}, {440, 120});
    addImage(revive, paint::kMeadowGreen.color, "pill", true);
    GameObject* videoIcon = uiObject("Icon", revive->transform());
    rectOf(videoIcon)->Place({0, 0.5f}, {40, 0}, {72, 72});
    addImage(videoIcon, kInk, "icon_video", false);
    GameObject* reviveLabel = uiObject("Label", revive->transform());
    rectOf(reviveLabel)->Stretch({110, 0}, {-30, 0});
    addLabel(reviveLabel->transform(), "LabelText", "REVIVE", 54, kInk);
    GameManager* controller = &gm;
    revive->AddComponent<Button>()->onClick.addListener(controller,
                                                        [controller] { controller->BT_Revive_Click(); });
    out.reviveButton = revive;

    GameObject* close = uiObject("BT_Revive_Close", c);
    // Straddles the card's corner, clear of the title.
    rectOf(close)->Place({1, 1}, {30, 30}, {84, 84});
    addImage(close, kCloseFill, "circle", true);
    GameObject* closeIcon = uiObject("Icon", close->transform());
    rectOf(closeIcon)->Stretch({18, 18}, {-18, -18});
    addImage(closeIcon, kInk, "icon_close", false);
    close->AddComponent<Button>()->onClick.addListener(controller,
                                                       [controller] { controller->BT_Revive_Close_Click(); });
    out.closeButton = close;

    panel->SetActive(false);
    gm.RevivePanel = panel;
    gm.reviveTimeText = countdown;
    return out;
}

}  // namespace content
