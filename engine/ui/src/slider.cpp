/*
 * Keeps a value in a range and translates between it, the anchors of the fill and handle, and
 * pointer positions. Changes made by code or pointer all end in set(), which clamps, stores,
 * redraws and then notifies, in that order. Pointer events take a longer way there: screen point
 * to fraction of the track, fraction to value. The rectangles are held by Ref, so a missing or
 * destroyed one is skipped.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void Slider::setMinValue(float v) {
    if (std::isnan(v)) {
        Debug::LogWarning("slider \"" + name() + "\": a minimum that is not a number is refused");
        return;
    }
    // The new bound must be stored first, since set() clamps the current value against it.
    minValue_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) {
        Debug::LogWarning("slider \"" + name() + "\": a maximum that is not a number is refused");
        return;
    }
    maxValue_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    set(value_, true);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::clampToRange(float v) const {
    // A range set the wrong way round still holds its value between its two ends.
    float lo = std::min(minValue_, maxValue_);
    // std::clamp has undefined behaviour when its lower bound exceeds its upper one, so the ends
    // are put in order first.
    float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) {
        Debug::LogWarning("slider \"" + name() + "\": a value that is not a number is refused");
        return;
    }
    v = clampToRange(v);
    // Compared after clamping, so pushing further past an end tells nobody. It also ends the
    // recursion when a listener sets the same value again.
    if (v == value_) {
        return;
    }
    value_ = v;
    updateVisuals();
    if (notify) {
        // By now the value and visuals are up to date, so a listener that reads the slider sees
        // the new state.
        onValueChanged.invoke(value_);
    }
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) {
        return 0.0f;
    }
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) {
        Debug::LogWarning("slider \"" + name() + "\": a value that is not a number is refused");
        return;
    }
    // From 10 to 20, t = 0.25 gives 12.5, which setValue rounds to 13 with whole numbers.
    setValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)));
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // Works on a copy and replaces one coordinate, so the anchors across the slider keep what the
    // layout gave them.
    auto setAxis = [axis](Vector2 v, float value) {
        (axis == 0 ? v.x : v.y) = value;
        return v;
    };
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7; unreversed, the
        // fill spans 0 to 0.3.
        fill->setAnchorMin(setAxis(fill->anchorMin(), reversed ? 1.0f - t : 0.0f));
        fill->setAnchorMax(setAxis(fill->anchorMax(), reversed ? 1.0f : t));
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        // Both anchors meet at one point, so the handle's length along the slider comes from its
        // size delta alone.
        handle->setAnchorMin(setAxis(handle->anchorMin(), at));
        handle->setAnchorMax(setAxis(handle->anchorMax(), at));
    }
}

void Slider::setFromPointer(Vector2 screenPoint) {
    // The track is the handle's parent, else the fill's parent, else the slider itself.
    const RectTransform* track = nullptr;
    // The handle comes first; a part that is unset, has no parent, or whose parent lacks a rect
    // transform passes the search on to the next.
    for (const Ref<RectTransform>* part : {&handleRect, &fillRect}) {
        if (RectTransform* rt = part->get(); rt && rt->transform()->parent()) {
            track = rt->transform()->parent()->gameObject()->GetComponent<RectTransform>();
            if (track) {
                break;
            }
        }
    }
    if (!track) {
        track = GetComponent<RectTransform>();
    }
    if (!track) {
        return;
    }
    // Screen pixels, the same space as the pointer position, so canvas and local scales are
    // already accounted for.
    const Rect r = track->screenRect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float t = vertical ? Mathf::InverseLerp(r.yMin(), r.yMax(), screenPoint.y)
                       : Mathf::InverseLerp(r.xMin(), r.xMax(), screenPoint.x);
    // On a track from x = 100 to 300, a pointer at 250 gives 0.75, or 0.25 when reversed. Beyond
    // the ends the fraction is clamped, so the value stops there.
    setNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
    // A press moves the value to the pointer at once, without waiting for a drag.
    if (IsInteractable()) {
        setFromPointer(event.position);
    }
}

void Slider::OnDrag(const PointerEventData& event) {
    // Asked again on every move, so a slider made non-interactable during a drag stops following
    // the pointer.
    if (IsInteractable()) {
        setFromPointer(event.position);
    }
}
