/*
 * Sets a figure's gait once in Start, then moves it by two separate means: Update carries it
 * forward each frame while a repeating timer reverses its heading. For the moving kinds Start
 * overwrites any speed and delay set beforehand.
 */
#include "game/widgets/character_controller.h"

#include "engine/core/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

void fire(Animator* animator, const char* trigger) {
    if (animator) {
        animator->SetTrigger(trigger);
    }
}

}  // namespace

void CharacterController::Start() {
    anim = GetComponent<Animator>();
    switch (animType) {
        case AnimationType::idle:
            fire(anim.get(), "Idle");
            break;
        case AnimationType::breathing:
            fire(anim.get(), "Breathing");
            break;
        case AnimationType::run:
            isMovable = true;
            speed = 7;
            delay = 13;
            fire(anim.get(), "Run");
            break;
        case AnimationType::walk:
        default:
            isMovable = true;
            speed = 2;
            delay = 46;
            fire(anim.get(), "Walk");
            break;
    }
    // Idle and breathing leave isMovable as it was set, so such a figure can still move, with its
    // own speed and delay.
    if (!isMovable) {
        return;
    }
    // A period of zero would turn the character every frame, on the spot.
    if (!(delay > 0)) {
        Debug::LogWarning("bystander \"" + name() + "\" walks without turning: its delay is not positive");
        return;
    }
    // The first turn also waits a full delay, so a runner covers about 7 * 13 = 91 units each way.
    InvokeRepeating(
        "TurnCharacter", [this] { TurnCharacter(); }, delay, delay);
}

void CharacterController::Update() {
    if (isMovable) {
        transform()->Translate(Vector3::forward() * (speed * Time::deltaTime()));
    }
}

void CharacterController::TurnCharacter() {
    const float yaw = transform()->eulerAngles().y;
    transform()->setRotation(Quaternion::Euler(0, yaw + 180.0f, 0));
}
