/*
 * Builds the pause interface of a match: a card with sound and music sliders, a second card that
 * confirms quitting, and a round button on the HUD. One MatchPause component receives the presses
 * and slider changes, and is given the sliders, both panels and the HUD button to work with. Both
 * cards start hidden, and nothing here shows them. The returned PausePanel points at the same
 * objects and lets callers add rows with AddPauseRow.
 */
#include "game/content/screens/pause_panel.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/art/palette.h"
#include "game/match/match_pause.h"

namespace content {

namespace {

constexpr Color kShade = Color::hex(0x14171C, 0.7f);
using namespace screen;
constexpr Color kQuit = Color::hex(0x8E2420);
// The card keeps this height however many rows are added, so each new row takes 96 from the space
// above the RESUME button.
constexpr Vector2 kCardSize{900, 760};
constexpr float kRowsTop = -150;
constexpr float kRowHeight = 96;
constexpr Vector2 kControlSize{560, 72};

Text* label(Transform* parent, std::string name, std::string text, int size, Vector2 anchor, Vector2 at,
            Vector2 box, TextAnchor alignment = TextAnchor::MiddleCenter) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, box);
    return ui::text(g, std::move(text), size, alignment, kInk);
}

// A full-screen shade that takes every press, with a card in the middle.
GameObject* card(Transform* canvas, std::string name, Vector2 size, Transform*& inner) {
    GameObject* shade = ui::object(std::move(name), canvas);
    ui::rect(shade)->Stretch();
    ui::image(shade, kShade, "", true);
    GameObject* c = ui::object("Card", shade->transform());
    ui::rect(c)->Place({0.5f, 0.5f}, {0, 0}, size);
    ui::image(c, kSolidCard, "rounded_panel", true);
    // The caller gets two handles: inner, to put contents in, and the returned shade, to show or
    // hide the whole. Hiding just the card would leave the shade taking presses.
    inner = c->transform();
    shade->SetActive(false);
    return shade;
}

// Makes a click call a MatchPause method that takes no arguments. The pointer is captured as it
// is, so pause must live as long as the button can be pressed.
template <typename Fn>
GameObject* bind(Button* b, MatchPause* pause, Fn fn) {
    b->onClick.addListener(pause, [pause, fn] { (pause->*fn)(); });
    return b->gameObject();
}

Slider* levelSlider(Transform* area, const char* name) {
    GameObject* g = ui::object(name, area);
    // In the control area, 72 high, the insets of 14 leave a track 44 high, and the fill's further
    // 6 leave 32. The handle, at 64, stands out above and below the track.
    ui::rect(g)->Stretch({0, 14}, {0, -14});
    ui::image(g, kTrack, "pill", true);
    GameObject* fillArea = ui::object("FillArea", g->transform());
    ui::rect(fillArea)->Stretch({6, 6}, {-6, -6});
    GameObject* fill = ui::object("Fill", fillArea->transform());
    ui::rect(fill)->Stretch();
    ui::image(fill, paint::kMeadowGreen.color, "pill", false);
    // The handle's centre stays on the track at both ends.
    GameObject* handleArea = ui::object("HandleArea", g->transform());
    ui::rect(handleArea)->Stretch({28, 0}, {-28, 0});
    GameObject* handle = ui::object("Handle", handleArea->transform());
    ui::rect(handle)->Place({0, 0.5f}, {0, 0}, {64, 64});
    ui::rect(handle)->setPivot({0.5f, 0.5f});
    ui::image(handle, kGold, "circle", false);
    auto* slider = g->AddComponent<Slider>();
    slider->fillRect = ui::rect(fill);
    slider->handleRect = ui::rect(handle);
    return slider;
}

}  // namespace

Transform* AddPauseRow(PausePanel& pause, const char* caption) {
    // Counted before the new row exists, so the first row gets 0 and the second sits at y = -96.
    // This relies on pause.rows holding nothing but rows; another child would leave an empty slot.
    const int index = pause.rows->childCount();
    GameObject* row = ui::object(std::string("Row_") + caption, pause.rows);
    ui::rect(row)->Place({0.5f, 1}, {0, -kRowHeight * static_cast<float>(index)},
                         {kCardSize.x - 100, kRowHeight});
    label(row->transform(), "Caption", caption, 38, {0, 0.5f}, {0, 0}, {220, kRowHeight},
          TextAnchor::MiddleLeft);
    GameObject* area = ui::object("Control", row->transform());
    // The caption's 220 and the control's 560 make 780 of the row's 800, so 20 stay free between
    // them.
    ui::rect(area)->Place({1, 0.5f}, {0, 0}, kControlSize);
    return area->transform();
}

PausePanel BuildPausePanel(Transform* canvas, Transform* hud) {
    PausePanel out;
    // The component sits on its own object beside the panels, so hiding a panel does not
    // deactivate it.
    GameObject* owner = ui::object("MatchPause", canvas);
    auto* pause = owner->AddComponent<MatchPause>();
    out.owner = pause;

    Transform* c = nullptr;
    out.panel = card(canvas, "PausePanel", kCardSize, c);
    label(c, "Title", "PAUSED", 64, {0.5f, 1}, {0, -30}, {kCardSize.x - 100, 90});
    GameObject* rows = ui::object("Rows", c);
    // Zero height is enough, as the rows are placed from the top edge and do not depend on their
    // parent's height.
    ui::rect(rows)->Place({0.5f, 1}, {0, kRowsTop}, {kCardSize.x - 100, 0});
    out.rows = rows->transform();

    // The slider is stored before its listener is added, so a handler that reads soundSlider finds
    // it set. No starting level is set here.
    pause->soundSlider = levelSlider(AddPauseRow(out, "SOUND"), "SoundLevel");
    pause->soundSlider->onValueChanged.addListener(pause, [pause](float v) { pause->SoundLevelChanged(v); });
    pause->musicSlider = levelSlider(AddPauseRow(out, "MUSIC"), "MusicLevel");
    pause->musicSlider->onValueChanged.addListener(pause, [pause](float v) { pause->MusicLevelChanged(v); });

    out.resumeButton = bind(ui::button(c, "BT_Resume", {0.5f, 0}, {0, 200}, {560, 110},
                                       paint::kMeadowGreen.color, "RESUME", kInk),
                            pause, &MatchPause::BT_Resume);
    out.quitButton =
        bind(ui::button(c, "BT_Quit", {0.5f, 0}, {0, 60}, {560, 100}, kQuit, "QUIT TO MENU", kInk), pause,
             &MatchPause::BT_Quit);

    Transform* q = nullptr;
    out.confirm = card(canvas, "QuitConfirm", {820, 440}, q);
    label(q, "Question", "QUIT THIS MATCH?", 54, {0.5f, 1}, {0, -40}, {740, 80});
    label(q, "Detail", "What you have cut in it is lost.", 34, {0.5f, 1}, {0, -130}, {740, 56});
    // At -190 and 190, two buttons 340 wide leave 40 between them and 50 to each side of the 820
    // card.
    out.confirmQuitButton =
        bind(ui::button(q, "BT_Quit_Confirm", {0.5f, 0}, {-190, 60}, {340, 110}, kQuit, "QUIT", kInk), pause,
             &MatchPause::BT_Quit_Confirm);
    out.cancelQuitButton = bind(ui::button(q, "BT_Quit_Cancel", {0.5f, 0}, {190, 60}, {340, 110},
                                           paint::kMeadowGreen.color, "KEEP PLAYING", kInk),
                                pause, &MatchPause::BT_Quit_Cancel);

    GameObject* hudButton = ui::object("BT_Pause", hud);
    ui::rect(hudButton)->Place({1, 1}, {-24, -24}, {96, 96});
    ui::image(hudButton, kChip, "circle", true);
    // Bars 16 wide centred at -14 and 14 leave a gap of 12. They take no presses, so the circle
    // behind them gets the click.
    for (float x : {-14.0f, 14.0f}) {
        GameObject* bar = ui::object("Bar", hudButton->transform());
        ui::rect(bar)->Place({0.5f, 0.5f}, {x, 0}, {16, 46});
        ui::image(bar, kInk, "", false);
    }
    out.pauseButton = bind(hudButton->AddComponent<Button>(), pause, &MatchPause::Pause);

    pause->PausePanel = out.panel;
    pause->ConfirmPanel = out.confirm;
    pause->pauseButton = out.pauseButton;
    return out;
}

}  // namespace content
