/*
 * Builds the hidden save warning on a canvas of its own: a pill with a fixed title and an empty
 * detail line under it. The SaveNotice component is given the panel and the detail label, and
 * showing and filling them is left to it.
 */
#include "game/content/screens/save_notice.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "game/frontend/save_notice.h"

namespace content {

namespace {
// Above the screens, the end panels and the ads' full-screen panels.
constexpr int kSortingOrder = 900;
constexpr Color kBack = Color::hex(0x7A1E1E, 0.9f);
constexpr Color kInk = Color::hex(0xFFF4DC);
}  // namespace

void BuildSaveNotice(Vector2 anchor, Vector2 at) {
    GameObject* canvas = ui::canvas("SaveNoticeCanvas", kSortingOrder);
    // The component goes on the canvas and not on the panel, so hiding the panel below leaves the
    // component's own object active.
    auto* notice = canvas->AddComponent<SaveNotice>();

    // It never takes a press: whatever it covers still works.
    GameObject* panel = ui::object("SaveNotice", canvas->transform());
    ui::rect(panel)->Place(anchor, at, {640, 112});
    ui::image(panel, kBack, "pill", /*takesPointer=*/false);

    GameObject* title = ui::object("Title", panel->transform());
    ui::rect(title)->Place({0.5f, 1}, {0, -12}, {610, 48});
    ui::text(title, "Progress is not being saved", 36, TextAnchor::MiddleCenter, kInk);

    GameObject* detail = ui::object("Detail", panel->transform());
    ui::rect(detail)->Place({0.5f, 0}, {0, 12}, {610, 40});
    Text* detailText = ui::text(detail, "", 24, TextAnchor::MiddleCenter, kInk);
    detailText->fontStyle = FontStyle::Normal;

    notice->panel = panel;
    notice->detailText = detailText;
    panel->SetActive(false);
}

}  // namespace content
