#pragma once
// The layout of a UI element, beside its Transform: anchors in the parent's rectangle, a pivot, and the
// position and size relative to the anchors. The Transform's local scale scales the element about its
// pivot; its position and rotation play no part in UI layout.
//
// Units are canvas units (the canvas's reference pixels); y points up.

#include "engine/core/component.h"
#include "engine/core/math.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Lower and left edges inside, upper and right outside, so neighbouring rectangles never share a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend constexpr bool operator==(Rect a, Rect b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { pivot_ = v; }
    // The pivot's position relative to the anchors' reference point.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    // The size beyond the distance between the anchors.
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { sizeDelta_ = v; }

    // The lower-left corner relative to the lower-left anchor, and the upper-right corner relative to the
    // upper-right anchor. Setting one moves that corner only.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // Anchors together at `anchor`, pivot there too, with this size and position (a common set-up in code).
    void Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size);
    // Anchors at the parent's corners: fills the parent, inset by the offsets.
    void Stretch(Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0});

    // In the element's own space, the pivot at the origin (needs the parent chain for the size).
    Rect rect() const;
    // Where the element is on the screen, in pixels from the lower-left corner: through the parent chain and
    // the canvas's scale. Without a canvas above it, the screen is taken as the parent, at scale 1.
    Rect screenRect() const;
    // Screen pixels per canvas unit of this element (the canvas scale times the local scales).
    Vector2 screenScale() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};
