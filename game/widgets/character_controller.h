#pragma once
// A bystander: at its first frame it fires its animator's trigger for its kind; walkers and runners then
// go straight ahead and turn back every `delay` seconds of game time.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class Animator;

enum class AnimationType : std::int32_t { idle = 0, breathing = 1, walk = 2, run = 3 };

class CharacterController : public Component {
public:
    float speed = 2;  // units per second
    float delay = 0;  // seconds between turns
    bool isMovable = false;
    AnimationType animType = AnimationType::idle;

    void Start() override;
    void Update() override;
    // Turns to face the way it came, upright.
    void TurnCharacter();

private:
    Ref<Animator> anim;
};
