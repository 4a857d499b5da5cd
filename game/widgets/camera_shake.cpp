/*
 * Each kick stores a strength and restarts a countdown. LateUpdate turns both into a sine offset
 * added to the camera, and the next Update subtracts that same stored offset, so shakes never pile
 * up.
 */
#include "game/widgets/camera_shake.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void CameraShake::Awake() {
    instance = this;
}

void CameraShake::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void CameraShake::kick(Vector3 where) {
    const float distance = Vector3::Distance(where, transform()->position());
    // Falls off linearly: 9 m away gives 0.8.
    const float s = Mathf::Clamp01(1.0f - distance / 45.0f);
    if (s <= 0) {
        return;
    }
    // The running shake counts only by its remaining time: 0.8 at half time is 0.4, so a new 0.6
    // wins.
    strength_ = std::max(strength_ * (left_ / duration), s);
    left_ = duration;
}

void CameraShake::Update() {
    if (applied_ != Vector3::zero()) {
        transform()->setPosition(transform()->position() - applied_);
        applied_ = Vector3::zero();
    }
}

void CameraShake::LateUpdate() {
    if (left_ <= 0) {
        return;
    }
    left_ = std::max(0.0f, left_ - Time::deltaTime());
    const float fade = left_ / duration;
    const float t = Time::time() * 47.0f;
    // Squared fade: halfway through, a quarter of the swing remains.
    const float a = amplitude * strength_ * fade * fade;
    applied_ = Vector3{std::sin(t), std::sin(t * 1.31f + 1.7f) * 0.6f, std::cos(t * 0.87f)} * a;
    transform()->setPosition(transform()->position() + applied_);
}

void CrashKick::Start() {
    if (CameraShake* shake = CameraShake::instance.get()) {
        shake->kick(transform()->position());
    }
}
