#pragma once
// Turns its object slowly about the vertical, on unscaled time: the showroom's turntable, which keeps turning
// whatever the game's clock does.

#include "engine/core/component.h"

class Turntable : public Component {
public:
    float degreesPerSecond = 9.0f;
    void Update() override;
};
