/*
 * Keeps the keys that steer, as SDL scancodes in one array for the process, and lets a key press
 * choose a new one. beginCapture names the action, and the next offerKey ends the capture and
 * binds the key if it is allowed. Changes to the keys or the capture raise a revision number, so a
 * caller can notice them by comparing it with the last one it saw.
 */
#include "engine/platform/key_bindings.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"

namespace {

// `slot` uses the action's numeric value as the index, so this order must follow SteerKey's
// values.
constexpr std::array<int, 4> kDefaults{SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D};
std::array<int, 4> gKeys = kDefaults;
std::optional<SteerKey> gCapture;
unsigned gRevision = 0;

std::size_t slot(SteerKey action) {
    return static_cast<std::size_t>(action);
}

}  // namespace

int KeyBindings::key(SteerKey action) {
    return gKeys[slot(action)];
}

int KeyBindings::defaultKey(SteerKey action) {
    return kDefaults[slot(action)];
}

bool KeyBindings::bindable(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return false;
    }
    // Keys the menus, the window and the arrows already mean something by.
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_TAB:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_AC_BACK:
            return false;
        default:
            break;
    }
    // Works as a range because SDL numbers F1 to F12 in one run.
    return !(scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12);
}

bool KeyBindings::set(SteerKey action, int scancode) {
    if (!bindable(scancode)) {
        return false;
    }
    // A key already in use is swapped, not shared: from the defaults, giving W's action the S key
    // leaves W to the action that had S. So no key steers two ways and no action goes without one.
    const auto it = std::find(gKeys.begin(), gKeys.end(), scancode);
    if (it != gKeys.end()) {
        *it = gKeys[slot(action)];
    }
    gKeys[slot(action)] = scancode;
    ++gRevision;
    return true;
}

void KeyBindings::resetToDefaults() {
    gKeys = kDefaults;
    gCapture.reset();
    ++gRevision;
}

std::string KeyBindings::keyName(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return "?";
    }
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    // SDL returns an empty name for a scancode it has no name for.
    return name && *name ? name : "?";
}

std::string KeyBindings::steerKeysName() {
    std::string joined;
    // Four names of one character are written together; a single longer one, such as "Left Shift",
    // puts spaces between them all.
    bool short_ = true;
    for (SteerKey a : kAll) {
        short_ = short_ && keyName(key(a)).size() == 1;
    }
    for (SteerKey a : kAll) {
        if (!joined.empty() && !short_) {
            joined += ' ';
        }
        joined += keyName(key(a));
    }
    return joined;
}

void KeyBindings::beginCapture(SteerKey action) {
    gCapture = action;
    ++gRevision;
}

void KeyBindings::cancelCapture() {
    // Without a capture nothing changes, so the revision stays too.
    if (gCapture) {
        gCapture.reset();
        ++gRevision;
    }
}

std::optional<SteerKey> KeyBindings::capturing() {
    return gCapture;
}

// True means the capture used up this press, even when the key was refused.
bool KeyBindings::offerKey(int scancode) {
    if (!gCapture) {
        return false;
    }
    // Copied first, because the reset empties gCapture. The capture ends before the key is judged,
    // so a refused key ends it as well and the old binding stays.
    const SteerKey action = *gCapture;
    gCapture.reset();
    ++gRevision;
    if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK) {
        Debug::Log(std::string("key bindings: steer ") + KeyBindings::actionName(action) + " unchanged");
    } else if (set(action, scancode)) {
        Debug::Log(std::string("key bindings: steer ") + KeyBindings::actionName(action) + " is " +
                   keyName(scancode));
    } else {
        Debug::Log(std::string("key bindings: ") + keyName(scancode) + " cannot steer; steer " +
                   KeyBindings::actionName(action) + " stays " + keyName(key(action)));
    }
    return true;
}

unsigned KeyBindings::revision() {
    return gRevision;
}
