/*
 * Places the menu camera according to which scene is active: the showroom wins over the field, and
 * the farm is the fallback. Start jumps straight to the view; LateUpdate then eases eye_ and
 * target_ toward the wanted points, and place turns them into a position and rotation. In the
 * showroom both points get the same shift, so the viewing direction stays as set.
 */
#include "game/frontend/menu_camera.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"

Vector3 MenuCamera::showroomShift() const {
    const Vector2 screen = Canvas::screenSize();
    const auto* cam = GetComponent<Camera>();
    if (!cam || screen.x <= 0 || screen.y <= 0) {
        return {};
    }
    const float aspect = screen.x / screen.y;
    const Vector3 view = showroomTarget - showroomEye;
    const float distance = view.magnitude();
    // Half the height seen at the target's distance, which turns screen fractions into world
    // units.
    const float halfHeight = distance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    if (screen.x < screen.y) {
        // Portrait: the panel sits below, so the vehicle goes up to a third from the top.
        return Vector3::up() * (-(0.5f - 0.33f) * 2.0f * halfHeight);
    }
    const Vector3 right = Vector3::Cross(Vector3::up(), view).normalized();
    const float halfWidth = halfHeight * aspect;
    // At 0.3 the camera moves by 0.4 of a half width, leaving the vehicle 0.2 of the screen left
    // of the middle.
    return right * ((0.5f - showroomScreenX) * 2.0f * halfWidth);
}

void MenuCamera::Start() {
    inShowroom_ = showroom && showroom->activeInHierarchy();
    const bool overField = !inShowroom_ && fields && fields->activeInHierarchy();
    eye_ = inShowroom_ ? showroomEye + showroomShift() : overField ? fieldEye : farmEye;
    target_ = inShowroom_ ? showroomTarget + showroomShift() : overField ? fieldTarget : farmTarget;
    place(eye_, target_);
}

void MenuCamera::LateUpdate() {
    const bool inShowroom = showroom && showroom->activeInHierarchy();
    const bool overField = !inShowroom && fields && fields->activeInHierarchy();
    const Vector3 shift = inShowroom ? showroomShift() : Vector3{};
    const Vector3 eye = inShowroom ? showroomEye + shift : overField ? fieldEye : farmEye;
    const Vector3 target = inShowroom ? showroomTarget + shift : overField ? fieldTarget : farmTarget;
    if (inShowroom != inShowroom_) {
        // The two views are far apart: cut, then settle the last stretch so the change still reads as a move.
        inShowroom_ = inShowroom;
        eye_ = eye + Vector3{0, 0.8f, 2.0f};
        target_ = target;
    }
    // Independent of frame rate: with smoothing at 0.25, about 63% of the gap closes in 0.25 s
    // however many frames that takes.
    const float f = 1.0f - std::exp(-Time::unscaledDeltaTime() / smoothing);
    eye_ = eye_ + (eye - eye_) * f;
    target_ = target_ + (target - target_) * f;
    place(eye_, target_);
}

void MenuCamera::place(Vector3 eye, Vector3 target) {
    transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
}
