#pragma once
// Base of the controls a pointer works: buttons and sliders. The event system hands them the pointer
// events that land on them or on the graphics below them.

#include "engine/core/component.h"
#include "engine/core/math.h"

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, lower-left origin
    Vector2 pressPosition;  // where the pointer went down
};

class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    // Interactable, enabled and on an active object: what every pointer action asks first.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
    // Held down by a pointer right now.
    bool isPressed() const { return pressed_; }

    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnDrag(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    // Down and up on this same control.
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}

    void OnDisable() override { pressed_ = false; }

private:
    friend class EventSystem;
    bool interactable_ = true;
    bool pressed_ = false;
};
