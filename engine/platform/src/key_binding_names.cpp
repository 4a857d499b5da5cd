// The steering actions' names, the same on every platform.

#include "engine/platform/key_bindings.h"

const char* KeyBindings::actionName(SteerKey action) {
    switch (action) {
        case SteerKey::Up:
            return "Up";
        case SteerKey::Left:
            return "Left";
        case SteerKey::Down:
            return "Down";
        case SteerKey::Right:
            return "Right";
    }
    return "Up";
}
