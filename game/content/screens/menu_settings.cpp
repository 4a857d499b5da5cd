#include "game/content/screens/menu_settings.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_kit.h"
#include "game/content/screens/menu_kit.h"
#include "game/frontend/splash.h"

namespace content {

namespace {

using namespace menu;

constexpr float kHeader = 150;
constexpr float kFooter = 190;
constexpr float kRowGap = 18;
constexpr float kCardWidth = 920;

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
    Slider* slider = content::menu::slider(row, key + "Slider", {0, 0.5f}, {kRowControlsX, 0}, {290, 34},
                                           sound ? kGold : kGreen);
    Splash* m = &menu;
    slider->onValueChanged.addListener(slider, [m, key](float) { m->Sound_Music_change(key); });
    Text* percent =
        label(row, key + "Percent", "100%", 40, {0, 0.5f}, {kRowControlsX + 330, 0}, {110, 60}, kInk);
    Button* step = iconButton(row, "BT_" + key, {0, 0.5f}, {kRowControlsX + 446, 0}, 84, kBlue, "icon_plus");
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

}  // namespace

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
    s.panel = dialog(canvas, "Setting_Obj", {kCardWidth, 600});
    s.card = cardOf(s.panel)->gameObject();
    Transform* card = s.card->transform();
    label(card, "Title", "SETTINGS", 64, {0.5f, 1}, {0, -75}, {700, 80}, kGold);
    Splash* m = &menu;
    GameObject* panel = s.panel;
    Button* close = iconButton(card, "Close", {1, 1}, {-70, -70}, 90, kRed, "icon_close");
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
    ui::rect(rows)->setSizeDelta({0, 10});
    s.rows = rows->transform();

    levelRow(s, menu, "Sound", "SOUND", "icon_sound_on", true);
    levelRow(s, menu, "Music", "MUSIC", "icon_music", false);

    // The ways out of the game sit along the bottom.
    GameObject* footer = ui::object("Footer", card);
    ui::rect(footer)->setAnchorMin({0, 0});
    ui::rect(footer)->setAnchorMax({1, 0});
    ui::rect(footer)->setPivot({0.5f, 0});
    ui::rect(footer)->setSizeDelta({0, kFooter});
    Transform* f = footer->transform();
    Button* rate = button(f, "RateUs", {0.5f, 0.5f}, {-280, -10}, {260, 100}, kGreen, "icon_star", "RATE US");
    onClick(rate, [m, panel] {
        panel->SetActive(false);
        m->BT_rate_us_click();
    });
    Button* share = button(f, "Share", {0.5f, 0.5f}, {0, -10}, {260, 100}, kBlue, "icon_share", "SHARE");
    onClick(share, [m] { m->BT_Share(); });
    Button* more = button(f, "MoreGames", {0.5f, 0.5f}, {280, -10}, {260, 100}, kGrey, "icon_plus", "MORE");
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
