#pragma once
// A vehicle's crash sensor.

#include "engine/core/component.h"

class TractorMovement;

class Detector : public Component {
public:
    // True while the sensor is disarmed: before the first safe zone ends and after a crash.
    bool detected = true;
    Ref<TractorMovement> root;
};
