#pragma once
// Keeps a second particle system in the colour of the one on this object, looking ten times a second, so
// colour changes of the main effect reach its follower within 0.1 s.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ParticleSystem;

class Set_color_menuly : public Component {
public:
    Ref<ParticleSystem> Sub_PS;  // the follower; optional

    static constexpr float kPeriod = 0.1f;

    void Start() override;

private:
    Coroutine Wait_Color_Set();
};
