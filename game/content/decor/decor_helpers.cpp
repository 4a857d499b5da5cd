/*
 * Small timed behaviours for the decorations: CarTrips repeats a leg on a timer and counts legs to
 * know when to turn, while SteerHint hides its own object on steering input or timeout.
 */
#include "game/content/decor/decor_helpers.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "game/widgets/move_car.h"

namespace content {

void CarTrips::Start() {
    InvokeRepeating(
        "leg", [this] { leg(); }, firstDelay, MoveCar::kTripSeconds + stop);
}

void CarTrips::leg() {
    MoveCar* moving = car.get();
    if (!moving) {
        CancelInvoke();
        return;
    }
    // With legsEachWay at 2 the car turns before its third, fifth and later odd legs; the first
    // leg never turns.
    if (legs_ > 0 && legs_ % legsEachWay == 0) {
        // Round into the other lane: drivers keep to the right, so it is on the car's left.
        Transform* t = moving->transform();
        // Shift before turning: afterwards the car's left would be the opposite side.
        t->Translate({-laneGap, 0, 0});
        t->setRotation(Quaternion::Euler(0, t->eulerAngles().y + 180.0f, 0));
    }
    ++legs_;
    moving->Move();
}

void SteerHint::Start() {
    shownAt_ = Time::time();
}

void SteerHint::Update() {
    const bool steered =
        std::abs(Input::GetAxis("Horizontal")) > 0.05f || std::abs(Input::GetAxis("Vertical")) > 0.05f;
    if (steered || Time::time() - shownAt_ > showFor) {
        gameObject()->SetActive(false);
    }
}

bool DecorIsWatched() {
    return ParticleSystem::simulationEnabled;
}

}  // namespace content
