#pragma once
// Writes the first-run values into the store the first time the menu scene is created.

#include "engine/core/component.h"

class DefaultValues : public Component {
public:
    void Awake() override;
};
