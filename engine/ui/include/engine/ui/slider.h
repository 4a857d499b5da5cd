#pragma once
// A slider: a value between a minimum and a maximum, shown by a fill and a handle and dragged by a pointer.
// Listeners hear of every change of the value, whether a pointer or code made it; setting the value it
// already has tells nobody.

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

class Slider : public Selectable {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    // The fill grows from the start edge to the value; the handle sits at the value. Both optional.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // The value is clamped into the new range (and listeners hear of it if that changes it).
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);

    float value() const { return value_; }
    // Clamped into the range and rounded with whole numbers. Not-a-number is refused with a warning.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at the minimum, 1 at the maximum (0 when they are equal).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEnable() override { updateVisuals(); }

private:
    void set(float v, bool notify);
    float clampToRange(float v) const;
    void setFromPointer(Vector2 screenPoint);
    void updateVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};
