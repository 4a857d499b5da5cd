/*
 * Moves one material's texture offset from the current time instead of adding up steps, so parts
 * with equal speed and direction stay in line even after a spell outside the close view. Parts
 * without Wheels_ never scroll.
 */
#include "game/vehicles/arrow_off_set.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/renderer.h"
#include "engine/core/time.h"
#include "game/vehicles/simple_follow_cam.h"

void ArrowOffSet::Start() {
    rend = GetComponent<Renderer>();
    if (rend) {
        // This renderer's own copies, so scrolling one part leaves every other user of the material alone.
        mats = rend->materials();
    }
}

void ArrowOffSet::Update() {
    if (!Wheels_) {
        return;
    }
    Camera* main = Camera::main();
    SimpleFollowCam* view = main ? main->GetComponent<SimpleFollowCam>() : nullptr;
    if (!view || !view->IS_ZOOM) {
        return;
    }
    if (Matirial_POS < 0 || Matirial_POS >= static_cast<int>(mats.size()) || !mats[Matirial_POS]) {
        return;
    }
    // At speed 0.5 and time 3 the shift is 1.5; IS_RED only flips its sign.
    const float shift = Time::time() * scrollSpeed;
    mats[Matirial_POS]->SetTextureOffset("_MainTex", {0, IS_RED ? shift : -shift});
}
