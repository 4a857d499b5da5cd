#pragma once
// The garage's showroom in the menu scene: a lit hall off to the side of the farm with a turntable, and on it
// the ten vehicle models, each with its "Tractor" entry clip (drives in from the side and settles; played
// backwards it drives out again).

#include <vector>

#include "engine/core/math.h"

class Animation;
class GameObject;
class ParticleSystem;

namespace content {

struct Showroom {
    GameObject* root = nullptr;   // hidden until the garage opens
    GameObject* stage = nullptr;  // where the models stand (and the purchase bursts go)
    std::vector<Animation*> models;
    ParticleSystem* burst = nullptr;
    Vector3 eye;     // where the garage's camera stands
    Vector3 target;  // and what it looks at
};

inline constexpr float kEntryLength = 2.0f;

Showroom BuildShowroom();

}  // namespace content
