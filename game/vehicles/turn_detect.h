#pragma once
// A turn sensor on the player's vehicle. When it meets a turn marker along the field's edge it takes the
// steering over for a moment and turns the vehicle back into the field.

#include "engine/core/component.h"
#include "engine/core/coroutine.h"

class Collider;
class PlayerControl;

class TURN_DETECT : public Component {
public:
    bool Left_Turn = false;    // shifts the forced heading by -30
    bool Right_Turn = false;   // shifts the forced heading by +30
    bool Middle_Turn = false;  // sets the forced heading by the marker's tag
    bool IS_turn = false;      // a takeover by this sensor is running
    int RR = 0;
    float reset_TIME = 0;  // game time of the last marker event

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

    // The forced heading a marker tag asks for; false for a tag that is not a marker's.
    static bool MarkerHeading(const Collider& marker, float& heading);

private:
    void takeOver(PlayerControl& steering, float heading);
    void release();
    Coroutine showJoyStick(float delay);
};
