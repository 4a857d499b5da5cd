#pragma once
// The revive offer shown after a crash: a countdown and a button that trades a rewarded video for the
// vehicle, and a close button that ends the match. It covers the HUD, so a press meant for it never steers.

class GameManager;
class GameObject;
class Transform;

namespace content {

struct RevivePanel {
    GameObject* panel = nullptr;  // starts hidden
    GameObject* reviveButton = nullptr;
    GameObject* closeButton = nullptr;
};

// Builds the panel under `canvas`, hands it and its countdown label to the controller and binds the buttons
// to the controller's handlers.
RevivePanel BuildRevivePanel(Transform* canvas, GameManager& gm);

}  // namespace content
