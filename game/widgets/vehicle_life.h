#pragma once
// A working vehicle looks alive: its roller turns as it goes, its body bobs a little on the furrows, its
// exhaust puffs harder and its wheels throw more dust the faster it moves. Looks only: it reads the head's
// pose and writes nothing the match reads (the model's offset, the roller's turn, the effects' rates).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/particle_system.h"
#include "engine/core/transform.h"

class VehicleLife : public Component {
public:
    Ref<Transform> model;   // bobs
    Ref<Transform> roller;  // turns about its local X
    float rollerRadius = 0.3f;
    Ref<ParticleSystem> exhaust;
    Ref<ParticleSystem> wheelDust;
    float bobHeight = 0.035f;

    void Start() override;
    void Update() override;

private:
    Vector3 last_;
    float speed_ = 0;  // smoothed, metres a second
    float turn_ = 0;   // the roller's, degrees
    float phase_ = 0;
    Quaternion rollerRest_;
    Vector3 modelRest_;
};
