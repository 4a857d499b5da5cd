#pragma once
// A push button: its listeners run when it is clicked while interactable and active.

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

class Button : public Selectable {
public:
    Event<> onClick;

    // What a press and release on the button do. Nothing happens (false) when the button is not
    // interactable, is disabled or sits on an inactive object.
    bool click();

    void OnPointerClick(const PointerEventData& /*event*/) override { click(); }
};
