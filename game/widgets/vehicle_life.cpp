/*
 * Start records rest poses, and Update measures the distance moved since the last frame, smooths
 * it into a speed and scales bob, exhaust and dust by it. Poses are rebuilt from rest each time,
 * so they don't drift.
 */
#include "game/widgets/vehicle_life.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/time.h"

void VehicleLife::Start() {
    last_ = transform()->position();
    if (roller) {
        rollerRest_ = roller->localRotation();
    }
    if (model) {
        modelRest_ = model->localPosition();
    }
    // Each vehicle bobs out of step with the others; from its place, so no generator is drawn from.
    phase_ = std::fmod(std::fabs(last_.x * 1.7f + last_.z * 0.9f), 6.2831853f);
}

void VehicleLife::Update() {
    const float dt = Time::deltaTime();
    // A stopped clock would divide by zero below.
    if (dt <= 0) {
        return;
    }
    const Vector3 now = transform()->position();
    const float moved = Vector3::Distance(now, last_);
    last_ = now;
    // Smoothing with a 0.2 s time constant at any frame rate: a 0.02 s step closes about 9.5% of
    // the gap.
    const float f = 1.0f - std::exp(-dt / 0.2f);
    speed_ += (moved / dt - speed_) * f;
    const float going = Mathf::Clamp01(speed_ / 6.0f);

    if (roller) {
        // Distance over radius is the angle in radians: 0.3 m at radius 0.3 turns 57.3 degrees.
        turn_ = std::fmod(turn_ + moved / std::max(rollerRadius, 0.05f) * Mathf::Rad2Deg, 360.0f);
        roller->setLocalRotation(rollerRest_ * Quaternion::Euler({turn_, 0, 0}));
    }
    if (model) {
        const float t = Time::time();
        // The weights sum to 1, keeping the bob within bobHeight.
        const float bob =
            bobHeight * going * (std::sin(t * 11.0f + phase_) * 0.6f + std::sin(t * 4.3f) * 0.4f);
        model->setLocalPosition(modelRest_ + Vector3{0, bob, 0});
    }
    if (exhaust) {
        exhaust->emission.rateOverTime = 3.0f + 9.0f * going;
    }
    if (wheelDust) {
        wheelDust->emission.rateOverTime = 14.0f * going;
    }
}
