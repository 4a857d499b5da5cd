#pragma once
// Spins a roller or a wheel about its local X axis, a fixed step per frame and only at normal game speed.
// A roller turns at the shown vehicle's roller speed; a wheel at 7 degrees per frame, forwards only while
// the follow camera is in its close view.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/upgrades/shown_vehicle.h"

class Rotate_OBJ_X : public Component {
public:
    bool Left = true;
    bool right = false;
    bool Wheels_ = false;

    void Start() override;
    void Update() override;

    float value() const { return Value; }

private:
    float Value = 7;
    Vector3 angle;
    upgrades::ShownVehicleKey speedKey_{"UPG_ROLLER_", "_SPEED"};
};
