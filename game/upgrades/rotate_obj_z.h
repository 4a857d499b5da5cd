#pragma once
// Spins a roller about its local Z axis at the shown vehicle's roller speed, in degrees per frame, only at
// normal game speed.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/upgrades/shown_vehicle.h"

class Rotate_OBJ_Z : public Component {
public:
    bool Left = true;
    bool right = false;

    void Start() override;
    void Update() override;

    float value() const { return Value; }

private:
    float Value = 0;
    Vector3 angle;
    upgrades::ShownVehicleKey speedKey_{"UPG_ROLLER_", "_SPEED"};
};
