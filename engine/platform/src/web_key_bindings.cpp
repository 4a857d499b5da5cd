// The steering keys in a browser: W, A, S, D and the arrows, as the page's keys arrive. Rebinding them is the
// desktop's (its names come from SDL, which the page does not have).

#include <string>

#include "engine/platform/key_bindings.h"

namespace {

// The keys' scancodes (USB usage numbers, as SDL names them): W, A, S, D.
constexpr std::array<int, 4> kDefaults{26, 4, 22, 7};

std::size_t slot(SteerKey action) {
    return static_cast<std::size_t>(action);
}

}  // namespace

int KeyBindings::key(SteerKey action) {
    return kDefaults[slot(action)];
}

int KeyBindings::defaultKey(SteerKey action) {
    return kDefaults[slot(action)];
}

bool KeyBindings::set(SteerKey, int) {
    return false;
}

bool KeyBindings::bindable(int) {
    return false;
}

void KeyBindings::resetToDefaults() {}

std::string KeyBindings::keyName(int scancode) {
    for (std::size_t i = 0; i < kDefaults.size(); ++i) {
        if (kDefaults[i] == scancode) {
            return std::string(1, "WASD"[i]);
        }
    }
    return "?";
}

std::string KeyBindings::steerKeysName() {
    return "WASD";
}

void KeyBindings::beginCapture(SteerKey) {}
void KeyBindings::cancelCapture() {}

std::optional<SteerKey> KeyBindings::capturing() {
    return std::nullopt;
}

bool KeyBindings::offerKey(int) {
    return false;
}

unsigned KeyBindings::revision() {
    return 0;
}
