#pragma once
// Words for the input in the player's hands: the keys, the pad's buttons, or touch words only for touch.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/input.h"

namespace input_hint {

// "WASD / arrows to steer", "Left stick to steer", "Drag to steer".
std::string steer(InputDevice device);
// "Enter to play", "A to play", "Tap to play".
std::string play(InputDevice device);

}  // namespace input_hint

// Keeps its label's text set from `words` for the device last used.
class InputHint : public Component {
public:
    std::function<std::string(InputDevice)> words;
    void Start() override;
    void Update() override;
};
