#pragma once
// Counts a label or a slider from what it shows now to a final value, a little each frame on real time, and
// stops by itself. Callers drive it through its fields: set the start and final values, then actNow.

#include <cstdint>
#include <string>

#include "engine/core/component.h"

class Slider;
class Text;

class CountAnimation : public Component {
public:
    enum class UIType : std::int32_t { Text = 0, Slider = 1, FloatingText = 2, TargetText = 3 };

    float originalValue = 0;     // where the count ends
    float targetValue = 0;       // what is shown now; the caller may set the start here
    float maxValue = 0;          // the slider's maximum, taken once when the counter wakes
    float finalTargetValue = 0;  // the number after the slash of a TargetText counter
    bool actNow = false;
    bool endedAnimation = false;
    bool playSound = false;  // stop the coin sound when the count ends
    UIType uiType = UIType::Text;

    void Awake() override;
    void Update() override;

    // Units per second of each type.
    static float speedOf(UIType type);
    // How a value reads on a label of this type (Slider counters have no text).
    std::string display(float v) const;

private:
    void show(float v);

    Ref<Text> text;
    Ref<Slider> slider;
};
