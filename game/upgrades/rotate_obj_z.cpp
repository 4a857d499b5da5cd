/*
 * Keeps the turn in angle, taken from the transform once in Start, and writes it back after each
 * step; the speed is read again beforehand, so a purchase shows on the next frame.
 */
#include "game/upgrades/rotate_obj_z.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/save_store.h"

void Rotate_OBJ_Z::Start() {
    angle = transform()->localEulerAngles();
}

void Rotate_OBJ_Z::Update() {
    if (Time::timeScale() != 1.0f) {
        return;
    }
    Value = SaveStore::GetFloat(speedKey_.get());
    if (Left) {
        angle.z += Value;
    } else if (right) {
        angle.z -= Value;
    } else {
        return;
    }
    transform()->setLocalEulerAngles(angle);
}
