#pragma once
// Shows one spike model per roller spike level on a roller: the garage model follows purchases and
// browsing, a match vehicle is set once, and opponents always show every spike.

#include <vector>

#include "engine/core/component.h"

class GameObject;

class UPG_SPIKE_Manager : public Component {
public:
    // In the order they appear with rising level; level 5 shows five.
    std::vector<Ref<GameObject>> All_Spike;
    bool IS_GAMEPLAY = false;

    void OnEnable() override;
    void Check_UPG_Spike();

    int shown() const { return Avil; }

private:
    int Avil = 1;
};
