/*
 * Steers at the obstacle nearest to the player until the match reports a crash halt, then returns
 * one neutral stick and after that no stick at all, which leaves the input to the caller.
 */
#include "game/sim/crash_driver.h"

#include "engine/core/game_object.h"
#include "game/match/game_manager.h"
#include "game/vehicles/player_control.h"

namespace sim {

std::optional<Stick> CrashDriver::steer() {
    if (crashed_) {
        return std::nullopt;
    }
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->crashHalted()) {
        crashed_ = true;
        return Stick{};
    }
    PlayerControl* steering = PlayerControl::instance.get();
    if (!steering || !steering->gameObject()->activeInHierarchy()) {
        return Stick{};
    }
    const Vector3 head = steering->transform()->position();
    Vector2 best;
    float bestDistance = Mathf::Infinity;
    for (GameObject* obstacle : GameObject::FindGameObjectsWithTag("Obstacle")) {
        const Vector3 d = obstacle->transform()->position() - head;
        // Height is left out, and the squared distance is enough for comparing: an offset of 3 and
        // 4 counts as 25.
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {d.x, d.z};
        }
    }
    if (bestDistance == Mathf::Infinity) {
        return Stick{};
    }
    return stickToward(steering->cameraTransform.get(), best);
}

}  // namespace sim
