#include "game/frontend/menu_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

void MenuCamera::Start() {
    inShowroom_ = showroom && showroom->activeInHierarchy();
    eye_ = inShowroom_ ? showroomEye : farmEye;
    target_ = inShowroom_ ? showroomTarget : farmTarget;
    place(eye_, target_);
}

void MenuCamera::LateUpdate() {
    const bool inShowroom = showroom && showroom->activeInHierarchy();
    const Vector3 eye = inShowroom ? showroomEye : farmEye;
    const Vector3 target = inShowroom ? showroomTarget : farmTarget;
    if (inShowroom != inShowroom_) {
        // The two views are far apart: cut, then settle the last stretch so the change still reads as a move.
        inShowroom_ = inShowroom;
        eye_ = eye + Vector3{0, 0.8f, 2.0f};
        target_ = target;
    }
    const float f = 1.0f - std::exp(-Time::unscaledDeltaTime() / smoothing);
    eye_ = eye_ + (eye - eye_) * f;
    target_ = target_ + (target - target_) * f;
    place(eye_, target_);
}

void MenuCamera::place(Vector3 eye, Vector3 target) {
    transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
}
