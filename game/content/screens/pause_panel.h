#pragma once
// The pause panel of a match: Resume, a row per setting, Quit to menu with its confirmation, and the HUD's
// pause button. Further setting rows (graphics quality) go in with AddPauseRow.

class GameObject;
class MatchPause;
class Transform;

namespace content {

struct PausePanel {
    GameObject* panel = nullptr;    // starts hidden
    GameObject* confirm = nullptr;  // starts hidden
    Transform* rows = nullptr;      // the settings rows, top to bottom
    GameObject* resumeButton = nullptr;
    GameObject* quitButton = nullptr;
    GameObject* confirmQuitButton = nullptr;
    GameObject* cancelQuitButton = nullptr;
    GameObject* pauseButton = nullptr;  // on the HUD
    MatchPause* owner = nullptr;        // what every control is bound to
};

// Builds the panels under `canvas` and the pause button under `hud`, on a MatchPause component of its own,
// and binds every control to it.
PausePanel BuildPausePanel(Transform* canvas, Transform* hud);

// A new settings row under the last one, its caption on the left; returns the row's control area on the
// right, 560 by 72 reference pixels, for a slider or a switch.
Transform* AddPauseRow(PausePanel& pause, const char* caption);

}  // namespace content
