/*
 * Move raises a flag that Update reads each frame, and the coroutine it starts lowers that flag
 * once the trip time is over.
 */
#include "game/widgets/move_car.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void MoveCar::Move() {
    isMove = true;
    StartCoroutine(StopCar(kTripSeconds));
}

Coroutine MoveCar::StopCar(float delay) {
    co_await WaitForSeconds(delay);
    isMove = false;
}

void MoveCar::Update() {
    if (isMove) {
        // Scaled by the frame's length, so the speed does not depend on the frame rate: a 0.1 s
        // frame moves the car 1 unit.
        transform()->Translate(Vector3::forward() * (kSpeed * Time::deltaTime()));
    }
}
