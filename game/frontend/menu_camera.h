#pragma once
// The menu's camera: at the farm while the home screen is up, over the field while the level select shows
// one, in the showroom while the garage is, gliding between them. It follows what is shown, so no handler has
// to move it.

#include "engine/core/component.h"
#include "engine/core/math.h"

class GameObject;

class MenuCamera : public Component {
public:
    Ref<GameObject> showroom;
    Vector3 farmEye;
    Vector3 farmTarget;
    // Shown while the level select shows a level's field (its root active).
    Ref<GameObject> fields;
    Vector3 fieldEye;
    Vector3 fieldTarget;
    Vector3 showroomEye;
    Vector3 showroomTarget;
    // Where across a landscape screen the showroom's vehicle stands (0 left, 1 right), leaving the right-hand
    // part to the upgrade panel; portrait screens raise it above the panel instead.
    float showroomScreenX = 0.3f;
    // Seconds to get most of the way there; unscaled, so the menu moves whatever the time scale.
    float smoothing = 0.25f;

    void Start() override;
    void LateUpdate() override;

private:
    void place(Vector3 eye, Vector3 target);
    // The showroom's view slid sideways so the vehicle lands at showroomScreenX on this screen.
    Vector3 showroomShift() const;
    Vector3 eye_;
    Vector3 target_;
    bool inShowroom_ = false;
};
