/*
 * Picks the words of a control hint for an input device and keeps a label showing them. InputHint
 * asks its function for the text every frame and sets the label only when the answer differs.
 */
#include "game/frontend/input_hint.h"

#include "engine/core/game_object.h"
#include "engine/platform/key_bindings.h"
#include "engine/ui/text.h"

namespace input_hint {

std::string steer(InputDevice device) {
    switch (device) {
        case InputDevice::Gamepad:
            return "Left stick or d-pad to steer";
        case InputDevice::Touch:
            return "Drag to steer";
        case InputDevice::Mouse:
            return KeyBindings::steerKeysName() + " / arrows or drag to steer";
        case InputDevice::Keyboard:
            // Leaves for the return below the switch, which also answers a value outside the
            // listed devices.
            break;
    }
    return KeyBindings::steerKeysName() + " / arrows to steer";
}

std::string play(InputDevice device) {
    switch (device) {
        case InputDevice::Gamepad:
            return "A to play";
        case InputDevice::Touch:
            return "Tap to play";
        case InputDevice::Mouse:
            return "Click to play";
        case InputDevice::Keyboard:
            break;
    }
    return "Enter to play";
}

}  // namespace input_hint

void InputHint::Start() {
    // Fills the label now rather than at the first Update.
    Update();
}

// Every frame: a key rebound in the settings changes the words without a change of device.
void InputHint::Update() {
    if (Text* t = GetComponent<Text>(); t && words) {
        if (std::string now = words(Input::LastDevice()); now != t->text()) {
            t->setText(std::move(now));
        }
    }
}
