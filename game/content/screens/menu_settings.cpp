/*
 * Builds the menu's settings card and wires its controls to the Splash controller, the SDL window
 * and the key bindings. BuildSettingsPanel makes the card and its rows container first, because
 * AddSettingsRow places a row by the count kept in SettingsPanel and then resizes the card to fit.
 * The row helpers fill the right part of a row; choices and keys get their text from a function
 * given to LiveLabel, so click handlers change state and not text. Setting_Obj is handed to the
 * Splash last.
 */
#include "game/content/screens/menu_settings.h"

#include "engine/core/game_object.h"
#include "engine/platform/key_bindings.h"
#include "engine/platform/sdl_app.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/screens/menu_kit.h"
#include "game/content/screens/quality_row.h"
#include "game/frontend/splash.h"
#include "game/settings/key_settings.h"

namespace content {

namespace {

using namespace menu;

constexpr float kHeader = 140;
constexpr float kFooter = 160;
constexpr float kRowGap = 10;
constexpr float kCardWidth = 920;

// The height follows the row count: two rows give 140 + 2 * (96 + 10) + 160 = 512. The row spacing
// must match the step in AddSettingsRow, or the rows would run into the footer or leave a gap
// above it.
void fitCard(SettingsPanel& s) {
    const float rows = static_cast<float>(s.rowCount);
    const float height = kHeader + rows * (kRowHeight + kRowGap) + kFooter;
    ui::rect(s.card)->setSizeDelta({kCardWidth, height});
}

// The sound or music row: the stepping button on the left shows the icon, the slider in the middle, the
// percentage on the right.
void levelRow(SettingsPanel& s, Splash& menu, const std::string& key, const std::string& caption,
              const std::string& icon, bool sound) {
    Transform* row = AddSettingsRow(s, key + "Row", caption, icon);
    Slider* slider = content::menu::slider(row, key + "Slider", {0, 0.5f}, {kRowControlsX, 0}, {260, 34},
                                           sound ? kGold : kGreen);
    Splash* m = &menu;
    // The listener drops the slider's value and passes only the key, "Sound" or "Music", so the
    // Splash has to tell the two apart by that string. The key also names the row's objects, such
    // as SoundSlider and BT_Sound.
    slider->onValueChanged.addListener(slider, [m, key](float) { m->Sound_Music_change(key); });
    // Wide enough for "100%" on one line, and clear of the stepping button.
    Text* percent =
        label(row, key + "Percent", "100%", 36, {0, 0.5f}, {kRowControlsX + 280, 0}, {130, 60}, kInk);
    Button* step = iconButton(row, "BT_" + key, {0, 0.5f}, {kRowControlsX + 434, 0}, 84, kBlue, "icon_plus");
    if (sound) {
        menu.soundSlider = slider;
        menu.currSoundValText = percent;
        onClick(step, [m] { m->BT_Sound_Click(); });
    } else {
        menu.musicSlider = slider;
        menu.currMusicVolText = percent;
        onClick(step, [m] { m->BT_Music_Click(); });
    }
}

// A choice in a row's right part, its caption kept by `caption`.
Button* choice(Transform* row, std::string name, std::function<std::string()> caption) {
    Button* b = ui::button(row, std::move(name), {0, 0.5f}, {kRowControlsX, 0}, {510, 72},
                           Color::hex(0x1C1F24), caption(), kInk);
    // The starting text above has to be taken before the function is moved into the label; after
    // the move, caption can no longer be relied on.
    Text* t = b->gameObject()->GetComponentInChildren<Text>(true);
    t->gameObject()->AddComponent<LiveLabel>()->source = std::move(caption);
    return b;
}

void fullscreenRow(SettingsPanel& s) {
    Transform* row = AddSettingsRow(s, "FullscreenRow", "DISPLAY", "icon_star");
    Button* b =
        choice(row, "FullscreenChoice", [] { return SdlApp::fullscreen() ? "FULLSCREEN" : "WINDOW"; });
    // The mode is read at the press, not at build time, so a press asks for the opposite of the
    // mode then in force.
    onClick(b, [] { SdlApp::requestFullscreen(!SdlApp::fullscreen()); });
}

// The four steering keys; pressing one waits for the key to put there (Escape leaves it).
class KeysRowLook : public Component {
public:
    // Compares revision numbers instead of keys, so several changes between two frames are handled
    // once. Nothing is stored while a capture is still waiting for its key.
    void Update() override {
        // A capture ended since the last frame: the new keys are settings now.
        if (const unsigned r = KeyBindings::revision(); r != seen_) {
            seen_ = r;
            if (!KeyBindings::capturing() && stored_) {
                key_settings::Store();
            }
            stored_ = true;
        }
    }

private:
    unsigned seen_ = 0;
    // Turns true at the first revision change seen, which is noted without storing, and stays
    // true. It does not tell whether Store has run.
    bool stored_ = false;
};

void keysRow(SettingsPanel& s) {
    Transform* row = AddSettingsRow(s, "KeysRow", "KEYS", "icon_arrow_right");
    row->gameObject()->AddComponent<KeysRowLook>();
    // Matched to KeyBindings::kAll by index while the loop runs to kAll.size(), so both need the
    // same order and this list at least as many entries.
    const char* names[] = {"KeyUp", "KeyLeft", "KeyDown", "KeyRight"};
    for (std::size_t k = 0; k < KeyBindings::kAll.size(); ++k) {
        const SteerKey action = KeyBindings::kAll[k];
        auto caption = [action] {
            return KeyBindings::capturing() == action ? std::string("...")
                                                      : KeyBindings::keyName(KeyBindings::key(action));
        };
        // Buttons 114 wide stand 126 apart, leaving 12 between them: for k = 0 to 3 the offsets
        // are 310, 436, 562 and 688.
        Button* b = ui::button(row, names[k], {0, 0.5f}, {kRowControlsX + 126 * static_cast<float>(k), 0},
                               {114, 72}, Color::hex(0x1C1F24), caption(), kInk);
        Text* t = b->gameObject()->GetComponentInChildren<Text>(true);
        t->gameObject()->AddComponent<LiveLabel>()->source = caption;
        onClick(b, [action] { KeyBindings::beginCapture(action); });
    }
}

void helpRow(SettingsPanel& s, Splash& menu) {
    Transform* row = AddSettingsRow(s, "HelpRow", "HELP", "icon_check");
    Splash* m = &menu;
    Button* b = choice(row, "HelpButton", [] { return std::string("CONTROLS"); });
    onClick(b, [m] {
        m->BT_Click_Sound();
        // Both pointers are read at the press, because Setting_Obj is still unassigned while this
        // row is built. If either is null, the settings stay open.
        if (m->Setting_Obj && m->Help_Obj) {
            m->Setting_Obj->SetActive(false);
            // Set before the help is activated, so code that runs on activation already sees where
            // it was opened from.
            m->helpFromSettings = true;
            m->Help_Obj->SetActive(true);
        }
    });
}

}  // namespace

// Needs s.card and s.rows set. The count gives both place and size: the third row goes to y = -2 *
// 106 = -212, then the count becomes 3 and the card 618 high. Rows added later need the panel with
// its current count; a stale copy would put the new row over an old one.
Transform* AddSettingsRow(SettingsPanel& s, std::string name, std::string caption, std::string icon) {
    GameObject* row = ui::object(std::move(name), s.rows);
    const float y = -static_cast<float>(s.rowCount) * (kRowHeight + kRowGap);
    ui::rect(row)->Place({0.5f, 1}, {0, y}, {kRowWidth, kRowHeight});
    ui::rect(row)->setPivot({0.5f, 1});
    ui::image(row, Color::hex(0x1C1F24, 0.55f), "rounded_panel", false);
    GameObject* glyph = ui::object("Icon", row->transform());
    ui::rect(glyph)->Place({0, 0.5f}, {40, 0}, {60, 60});
    ui::image(glyph, kInk, std::move(icon), false);
    label(row->transform(), "Caption", std::move(caption), 32, {0, 0.5f}, {120, 0}, {180, 60}, kInk,
          TextAnchor::MiddleLeft);
    ++s.rowCount;
    fitCard(s);
    return row->transform();
}

SettingsPanel BuildSettingsPanel(Transform* canvas, Splash& menu) {
    SettingsPanel s;
    // The 600 is only a starting height; the first row added replaces it through fitCard.
    s.panel = dialog(canvas, "Setting_Obj", {kCardWidth, 600});
    s.card = cardOf(s.panel)->gameObject();
    Transform* card = s.card->transform();
    label(card, "Title", "SETTINGS", 64, {0.5f, 1}, {0, -75}, {700, 80}, kGold);
    Splash* m = &menu;
    // Handlers capture this pointer by value, since the local s may not outlive this call. The
    // Splash is held by plain pointer and must outlive the buttons.
    GameObject* panel = s.panel;
    Button* close = iconButton(card, "Close", {1, 1}, {-36, -36}, 90, kRed, "icon_close");
    onClick(close, [m, panel] {
        m->BT_Click_Sound();
        panel->SetActive(false);
        if (m->Splash_Obj) {
            m->Splash_Obj->SetActive(true);
        }
    });
    GameObject* rows = ui::object("Rows", card);
    ui::rect(rows)->setAnchorMin({0, 1});
    ui::rect(rows)->setAnchorMax({1, 1});
    ui::rect(rows)->setPivot({0.5f, 1});
    ui::rect(rows)->setAnchoredPosition({0, -kHeader});
    // The rows hang from this object's top edge, so its height of 10 does not limit them, and a
    // growing card leaves their distance from the title unchanged.
    ui::rect(rows)->setSizeDelta({0, 10});
    s.rows = rows->transform();

    // The order of these calls is the order of the rows from top to bottom.
    levelRow(s, menu, "Sound", "SOUND", "icon_sound_on", true);
    levelRow(s, menu, "Music", "MUSIC", "icon_music", false);
    AddQualityRow(s);
    fullscreenRow(s);
    keysRow(s);
    helpRow(s, menu);

    // The ways out of the game sit along the bottom.
    GameObject* footer = ui::object("Footer", card);
    // Tied to the card's bottom edge, so it moves down as rows are added, within the kFooter that
    // fitCard reserves.
    ui::rect(footer)->setAnchorMin({0, 0});
    ui::rect(footer)->setAnchorMax({1, 0});
    ui::rect(footer)->setPivot({0.5f, 0});
    ui::rect(footer)->setSizeDelta({0, kFooter});
    Transform* f = footer->transform();
    Button* rate = button(f, "RateUs", {0.5f, 0.5f}, {-300, -10}, {280, 100}, kGreen, "icon_star", "RATE US");
    onClick(rate, [m, panel] {
        panel->SetActive(false);
        m->BT_rate_us_click();
    });
    Button* share = button(f, "Share", {0.5f, 0.5f}, {0, -10}, {280, 100}, kBlue, "icon_share", "SHARE");
    onClick(share, [m] { m->BT_Share(); });
    Button* more = button(f, "MoreGames", {0.5f, 0.5f}, {300, -10}, {280, 100}, kGrey, "icon_plus", "MORE");
    onClick(more, [m, panel] {
        m->BT_Click_Sound();
        panel->SetActive(false);
        if (m->MoreGamesDialog) {
            m->MoreGamesDialog->SetActive(true);
        }
    });

    menu.Setting_Obj = s.panel;
    return s;
}

}  // namespace content
