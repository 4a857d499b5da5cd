#include "game/upgrades/rotate_obj_x.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"
#include "game/vehicles/simple_follow_cam.h"

namespace {

// Asked by every wheel every frame: the camera is looked up once a frame, its flag read each time.
bool closeView() {
    static long long frame = -1;
    static Ref<SimpleFollowCam> view;
    if (frame != Time::frameCount() || !view) {
        frame = Time::frameCount();
        Camera* main = Camera::main();
        view = main ? main->GetComponent<SimpleFollowCam>() : nullptr;
    }
    const SimpleFollowCam* cam = view.get();
    return cam && cam->IS_ZOOM;
}

}  // namespace

void Rotate_OBJ_X::Start() {
    angle = transform()->localEulerAngles();
}

void Rotate_OBJ_X::Update() {
    // Paused or slowed, everything stands still; the step is per frame, not per second.
    if (Time::timeScale() != 1.0f) {
        return;
    }
    if (!Wheels_) {
        Value = SaveStore::GetFloat(speedKey_.get());
    }
    if (Left) {
        if (Wheels_ && !closeView()) {
            return;
        }
        angle.x += Value;
    } else if (right) {
        angle.x -= Value;
    } else {
        return;
    }
    transform()->setLocalEulerAngles(angle);
}
