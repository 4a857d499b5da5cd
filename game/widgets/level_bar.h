#pragma once
// A bar that always faces the camera: each frame its forward axis turns to the main camera.

#include "engine/core/component.h"

class LevelBar : public Component {
public:
    void Update() override;
};
