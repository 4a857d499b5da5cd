/*
 * Fills an ad's area with one centred headline stretched over all of it: a longer line at size 40
 * for a banner, the short title at 120 otherwise.
 */
#include "game/content/ad_creatives.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/content/ui_kit.h"

namespace content {

namespace {
constexpr Color kInk = Color::hex(0xF1E6C8);
}

void BuildAdCreative(AdFormat format, Transform* area) {
    GameObject* line = ui::object("Headline", area);
    ui::rect(line)->Stretch();
    ui::text(line, format == AdFormat::Banner ? "Crop Train: ten fields to harvest" : "Crop Train",
             format == AdFormat::Banner ? 40 : 120, TextAnchor::MiddleCenter, kInk);
}

}  // namespace content
