/*
 * Runs the click listeners only once the interactability check has passed.
 */
#include "engine/ui/button.h"

bool Button::click() {
    if (!IsInteractable()) {
        return false;
    }
    onClick.invoke();
    return true;
}
