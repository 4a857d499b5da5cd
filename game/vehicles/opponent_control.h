#pragma once
// An opponent's driver: steers its train by three sensor rays.

#include "engine/core/component.h"

class OpponentControl : public Component {
public:
    // Avoiding: it neither faces nor picks up targets while this holds.
    bool changeDirection = false;
};
