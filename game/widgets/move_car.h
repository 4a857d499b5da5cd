#pragma once
// A decor car: Move() (from a scene event) drives it forward at 10 units a second for 5 s of game time.
// A second Move while it drives does not extend the trip: the first stop to come due stops it.

#include "engine/core/component.h"

class MoveCar : public Component {
public:
    bool isMove = false;

    static constexpr float kSpeed = 10.0f;
    static constexpr float kTripSeconds = 5.0f;

    void Move();
    void Update() override;

private:
    Coroutine StopCar(float delay);
};
