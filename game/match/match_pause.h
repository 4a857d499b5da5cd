#pragma once
// Pausing a match: the back key (Escape, the gamepad's B), the gamepad's Start, a press on the HUD's pause
// button or the window losing focus stop the match's time and show the pause panel. From there the player
// resumes, sets the sound and music levels, or quits to the menu after confirming; a match quit that way
// is abandoned, and only what the store already held stays.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class Slider;

class MatchPause : public Component {
public:
    Ref<GameObject> PausePanel;    // Resume, the levels, Quit
    Ref<GameObject> ConfirmPanel;  // "quit this match?" over the pause panel
    Ref<Slider> soundSlider, musicSlider;
    Ref<GameObject> pauseButton;  // on the HUD; hidden while the match cannot be paused
    Ref<GameObject> HelpCard;     // the controls card, opened from the pause panel

    static inline Ref<MatchPause> instance;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Nothing happens when the match has ended or is already paused.
    void Pause();
    void BT_Resume();
    void BT_Quit();          // asks first
    void BT_Quit_Confirm();  // abandons the match
    void BT_Quit_Cancel();
    void SoundLevelChanged(float value);
    void MusicLevelChanged(float value);

    bool paused() const { return paused_; }

private:
    bool canPause() const;
    void closePanels();

    bool paused_ = false;
};
