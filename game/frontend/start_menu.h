#pragma once
// The menu scene's start panel: the coin balance, the level to play next and a play button that loads the
// match. The garage, level select and settings screens take their place beside it as they are built.

#include "engine/core/component.h"

class Text;

class StartMenu : public Component {
public:
    Ref<Text> coinsText;
    Ref<Text> levelText;

    void Start() override;
    // Loads "PlayArea" in the background and switches to it when it is ready.
    void BT_Play_Click();

private:
    bool loading_ = false;
};
