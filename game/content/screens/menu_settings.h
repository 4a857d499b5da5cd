#pragma once
// The menu's settings panel: a card with a list of rows (sound and music to begin with) and the buttons
// that lead out of the game (rate us, share, more games). New settings are new rows: AddSettingsRow makes
// room for one under the last and grows the card.

#include <string>

class GameObject;
class Splash;
class Transform;

namespace content {

struct SettingsPanel {
    GameObject* panel = nullptr;  // Setting_Obj: the whole modal, hidden
    GameObject* card = nullptr;
    Transform* rows = nullptr;
    int rowCount = 0;
};

// The settings modal and its sound and music rows, bound to `menu`.
SettingsPanel BuildSettingsPanel(Transform* canvas, Splash& menu);

// An empty row of the list, kRowWidth x kRowHeight, with its icon and caption on the left; what the setting
// needs (a slider, a stepping button, a choice) goes in its right part, from x = kRowControlsX.
inline constexpr float kRowWidth = 840;
inline constexpr float kRowHeight = 96;
inline constexpr float kRowControlsX = 310;
Transform* AddSettingsRow(SettingsPanel& settings, std::string name, std::string caption, std::string icon);

}  // namespace content
