#pragma once
// The pointer side of the touch-input kit, whatever the events come from (SDL on the desktop, the
// browser's events on the web): who took each press (the UI, the stick, or nobody, when a free finger may
// pinch), the axes written once a frame, and the stick's picture in its area.

#include <map>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/platform/sdl_input.h"

class PointerKit {
public:
    // Points are drawable pixels from the lower-left corner, y up. `finger`: a touch, which may pinch.
    void pointerDown(int id, Vector2 point, bool finger);
    void pointerMove(int id, Vector2 point);
    void pointerUp(int id, Vector2 point);

    // Once a frame before the engine's: a stick whose area went away lets go; the move axes (stick, keys
    // and `padMove`) and the aim axes (`padAim`) are written; the stick's picture follows.
    void publish(Vector2 padMove, Vector2 padAim);
    // Lets go of every pointer and the stick.
    void releaseAll();
    void setPinchSpan(float span) { pinch_.setSpan(span); }

    TouchStick& stick() { return stick_; }
    const TouchStick& stick() const { return stick_; }

private:
    enum class Owner { Ui, Stick, Free };

    GameObject* stickArea();
    void showStick();

    TouchStick stick_;
    PinchZoom pinch_;
    std::map<int, Owner> pointers_;
    Ref<GameObject> area_;
    Ref<GameObject> base_;
    Ref<GameObject> knob_;
};
