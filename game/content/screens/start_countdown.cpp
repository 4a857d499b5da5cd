/*
 * Builds the band shown before a match, with three empty lines on it, and hands the band and the
 * lines to a MatchCountdown on the canvas. The band starts hidden while the canvas stays active.
 */
#include "game/content/screens/start_countdown.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/palette.h"
#include "game/frontend/input_hint.h"
#include "game/match/match_countdown.h"

namespace content {

namespace {

using namespace screen;

Text* line(Transform* parent, const char* name, int size, Vector2 at, Vector2 box, Color color) {
    GameObject* g = ui::object(name, parent);
    ui::rect(g)->Place({0.5f, 0.5f}, at, box);
    return ui::text(g, "", size, TextAnchor::MiddleCenter, color);
}

}  // namespace

GameObject* BuildStartCountdown() {
    GameObject* canvas = ui::canvas("StartCountdown", kStartCountdownSortingOrder);
    auto* countdown = canvas->AddComponent<MatchCountdown>();

    // A band across the middle, so the words read over any field; it passes presses through to the pause.
    GameObject* band = ui::object("Band", canvas->transform());
    // Half the band is 230 high. The lowest line, centred at -180 and 60 high, ends at -210, so
    // one more line below it needs a taller band.
    ui::rect(band)->Place({0.5f, 0.5f}, {0, 40}, {1920, 460});
    ui::image(band, Color::hex(0x1C1F24, 0.55f), "", false);
    Transform* b = band->transform();
    countdown->panel = band;
    countdown->number = line(b, "Number", 200, {0, 60}, {600, 240}, kGold);
    countdown->goal = line(b, "Goal", 52, {0, -110}, {1700, 70}, kInk);
    Text* controls = line(b, "Controls", 40, {0, -180}, {1700, 60}, kInk);
    // The function itself is stored, not its result, so the wording isn't fixed at build time.
    controls->gameObject()->AddComponent<InputHint>()->words = input_hint::steer;
    countdown->controls = controls;
    band->SetActive(false);
    return canvas;
}

}  // namespace content
