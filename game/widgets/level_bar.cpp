/*
 * Turns the object to the main camera each frame, or leaves it as it is when there is none.
 */
#include "game/widgets/level_bar.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"

void LevelBar::Update() {
    if (Camera* cam = Camera::main()) {
        transform()->LookAt(cam->transform()->position());
    }
}
