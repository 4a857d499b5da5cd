/*
 * Builds the crash offer as a full-screen shade with a centred card on it, then ties it to the
 * match controller. The two buttons call the controller's click handlers, and the controller is
 * given the panel and the countdown label to drive. The tree is built first and hidden at the end;
 * nothing here shows it or changes the number.
 */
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

// A centred label filling its parent.
Text* addLabel(Transform* parent, std::string name, std::string text, int size, Color color) {
    GameObject* g = ui::object(std::move(name), parent);
    // The label has no place or size of its own: it takes both from its parent. That is why the
    // title, the hint and the button's caption each get a placed holder object first.
    ui::rect(g)->Stretch();
    return ui::text(g, std::move(text), size, TextAnchor::MiddleCenter, color);
}

}  // namespace

RevivePanel BuildRevivePanel(Transform* canvas, GameManager& gm) {
    RevivePanel out;
    // The shade takes every press over the field: nothing reaches the stick while the offer is open.
    GameObject* panel = ui::object("RevivePanel", canvas);
    ui::rect(panel)->Stretch();
    ui::image(panel, kShade, "", true);
    out.panel = panel;

    GameObject* card = ui::object("Card", panel->transform());
    ui::rect(card)->Place({0.5f, 0.5f}, {0, 0}, kCardSize);
    ui::image(card, kCard, "rounded_panel", true);
    Transform* c = card->transform();

    GameObject* title = ui::object("Title", c);
    ui::rect(title)->Place({0.5f, 1}, {0, -40}, {kCardSize.x - 160, 90});
    addLabel(title->transform(), "TitleText", "VEHICLE CRASHED", 52, kInk);

    GameObject* hint = ui::object("Hint", c);
    ui::rect(hint)->Place({0.5f, 1}, {0, -122}, {kCardSize.x - 80, 50});
    addLabel(hint->transform(), "HintText", "Watch a video to keep going", 32, kInk);

    GameObject* ring = ui::object("Countdown", c);
    ui::rect(ring)->Place({0.5f, 0.5f}, {0, 10}, {190, 190});
    ui::image(ring, kRing, "ring", false);
    // Only the opening text; the controller gets this label below as reviveTimeText.
    Text* countdown = addLabel(ring->transform(), "reviveTimeText", "5", 110, kInk);

    GameObject* revive = ui::object("BT_Revive", c);
    ui::rect(revive)->Place({0.5f, 0}, {0, 48}, {440, 120});
    // The pill is the part that takes the press; the icon on it is built not to.
    ui::image(revive, paint::kMeadowGreen.color, "pill", true);
    GameObject* videoIcon = ui::object("Icon", revive->transform());
    ui::rect(videoIcon)->Place({0, 0.5f}, {40, 0}, {72, 72});
    ui::image(videoIcon, kInk, "icon_video", false);
    GameObject* reviveLabel = ui::object("Label", revive->transform());
    ui::rect(reviveLabel)->Stretch({110, 0}, {-30, 0});
    addLabel(reviveLabel->transform(), "LabelText", "REVIVE", 54, kInk);
    // The lambdas copy this pointer, so they hold on to nothing local to this function.
    GameManager* controller = &gm;
    revive->AddComponent<Button>()->onClick.addListener(controller,
                                                        [controller] { controller->BT_Revive_Click(); });
    out.reviveButton = revive;

    // Its top right corner lies 30 outside the card's, so the 84 wide circle reaches 54 into the
    // card. The title's box is 600 wide on a 760 card and ends 80 from the edge, which leaves 26
    // between them; a wider title or a larger button uses that up.
    GameObject* close = ui::object("BT_Revive_Close", c);
    // Straddles the card's corner, clear of the title.
    ui::rect(close)->Place({1, 1}, {30, 30}, {84, 84});
    ui::image(close, kCloseFill, "circle", true);
    GameObject* closeIcon = ui::object("Icon", close->transform());
    ui::rect(closeIcon)->Stretch({18, 18}, {-18, -18});
    ui::image(closeIcon, kInk, "icon_close", false);
    close->AddComponent<Button>()->onClick.addListener(controller,
                                                       [controller] { controller->BT_Revive_Close_Click(); });
    out.closeButton = close;

    panel->SetActive(false);
    // The controller needs both pointers to run the offer: the panel to show and hide, the label
    // to count down in.
    gm.RevivePanel = panel;
    gm.reviveTimeText = countdown;
    return out;
}

}  // namespace content
