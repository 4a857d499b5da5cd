/*
 * Lays out the controls card as a table, one row per action and one column per input device, over
 * a dialog from the menu kit. The keyboard column goes through functions so that its text can be
 * read again after the card is built. OK hides the dialog and then hands control back through
 * `closed`.
 */
#include "game/content/screens/help_card.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/key_bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/screens/menu_kit.h"

namespace content {

namespace {

using namespace menu;

// Keys come from a function because the steering names can change; the pad and touch texts are
// fixed, and an empty one leaves its cell blank.
struct Line {
    const char* what;
    std::function<std::string()> keys;
    const char* pad;
    const char* touch;
};

}  // namespace

HelpCard BuildHelpCard(Transform* canvas, std::function<void()> closed) {
    HelpCard out;
    GameObject* d = dialog(canvas, "Help_Obj", {1500, 900});
    out.dialog = d;
    Transform* c = cardOf(d);
    label(c, "Title", "CONTROLS", 64, {0.5f, 1}, {0, -70}, {900, 80}, kGold);
    label(c, "Goal", "Cut the level's crops before the clock runs out, then sell them at the shop.", 32,
          {0.5f, 1}, {0, -160}, {1400, 50}, kInk);

    constexpr float kTop = -220;
    constexpr float kStep = 74;
    const float columns[] = {-520, -130, 250, 560};
    const char* heads[] = {"", "KEYBOARD", "GAMEPAD", "TOUCH"};
    // Starts at 1 because the first column holds the action names and has no heading.
    for (int k = 1; k < 4; ++k) {
        label(c, "Head", heads[k], 30, {0.5f, 1}, {columns[k], kTop}, {360, 44}, kGold);
    }
    const Line lines[] = {
        {"STEER", [] { return KeyBindings::steerKeysName() + " / arrows"; }, "left stick / d-pad", "drag"},
        {"PAUSE", [] { return std::string("Escape"); }, "Start", "pause button"},
        {"BACK, CLOSE", [] { return std::string("Escape"); }, "B", "close button"},
        {"MENUS", [] { return std::string("arrows, Tab, Enter"); }, "d-pad, A", "tap"},
        {"BROWSE", [] { return std::string("← →, Page Up / Down"); }, "shoulders", "arrows"},
        {"ZOOM", [] { return std::string("mouse wheel"); }, "", "pinch"},
        {"FULLSCREEN", [] { return std::string("F11, Alt+Enter"); }, "", ""},
        {"SCREENSHOT", [] { return std::string("F12"); }, "", ""},
    };
    // The first row is at -220 - 74 = -294 and the rest follow 53.28 apart, so the eighth is near
    // -667. Added rows run down toward the OK button.
    float y = kTop - kStep;
    for (const Line& line : lines) {
        label(c, "What", line.what, 30, {0.5f, 1}, {columns[0], y}, {300, 44}, kInk, TextAnchor::MiddleLeft);
        // Called once here for the starting text; LiveLabel then gets its own copy of the
        // function, since `lines` ends with this call.
        Text* keys = label(c, "Keys", line.keys(), 28, {0.5f, 1}, {columns[1], y}, {420, 44}, kInk);
        // The steering keys follow the settings.
        keys->gameObject()->AddComponent<LiveLabel>()->source = line.keys;
        label(c, "Pad", line.pad, 28, {0.5f, 1}, {columns[2], y}, {340, 44}, kInk);
        label(c, "Touch", line.touch, 28, {0.5f, 1}, {columns[3], y}, {260, 44}, kInk);
        y -= kStep * 0.72f;
    }
    Button* ok = button(c, "Ok", {0.5f, 0}, {0, 70}, {300, 110}, kGreen, "icon_check", "OK");
    // Hides the card before the callback, which may show what was underneath. An empty `closed` is
    // allowed, and calling it unchecked would throw.
    onClick(ok, [d, closed] {
        d->SetActive(false);
        if (closed) {
            closed();
        }
    });
    out.close = ok;
    return out;
}

}  // namespace content
