#pragma once
// A vehicle's crash sensor. A body or an obstacle crashes any train; an opponent is also knocked out by a
// cutter or another sensor. A crash is reported once: the sensor stays disarmed until the train re-arms it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class TractorMovement;

class Detector : public Component {
public:
    Ref<TractorMovement> root;
    // True while the sensor is disarmed: before the first safe zone ends and after a crash.
    bool detected = true;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void crashTest(const GameObject& other, bool isCollision);
    bool missingRootReported_ = false;
};
