/*
 * Computes layout on demand by walking from the root canvas down to an element, carrying a frame
 * that maps local units to screen pixels. rect, screenRect and screenScale each rebuild that
 * frame, so nothing is cached and a changed anchor or parent shows in the next call. The offset
 * setters are another view of the stored position and size, not extra state.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace {

Vector2 mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// An element's space as seen from the screen: screen = origin + scale * local.
struct Frame {
    Rect local;  // the element's rectangle in its own space
    // The screen position of the local origin, which is the pivot for an element and the
    // lower-left corner for the canvas.
    Vector2 origin;
    Vector2 scale{1, 1};
};

// The outermost canvas above the object, or null.
const Canvas* rootCanvasOf(const Transform* t) {
    const Canvas* root = nullptr;
    for (; t; t = t->parent()) {
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

// The root canvas's own rect transform is left out, since the window decides its size; asked about
// the canvas itself, the chain is empty and the starting frame is returned.
Frame frameOf(const RectTransform& element) {
    const Transform* top = nullptr;
    Frame frame;
    if (const Canvas* canvas = rootCanvasOf(element.transform())) {
        frame.local = Rect(0, 0, canvas->canvasSize().x, canvas->canvasSize().y);
        const float s = canvas->ComputeScaleFactor();
        frame.scale = {s, s};
        top = canvas->transform();
    } else {
        const Vector2 screen = Canvas::screenSize();
        frame.local = Rect(0, 0, screen.x, screen.y);
    }
    // Below the canvas, from the top down: objects without a rect transform pass their parent's through.
    std::vector<const RectTransform*> chain;
    for (const Transform* t = element.transform(); t && t != top; t = t->parent()) {
        if (const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) {
            chain.push_back(rt);
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform& rt = **it;
        const Rect& parent = frame.local;
        const Vector2 span = rt.anchorMax() - rt.anchorMin();
        // With a parent 800 wide, x anchors at 0.25 and 0.75 and a size delta of 20, the width is
        // 800 * 0.5 + 20 = 420.
        const Vector2 size = mul(parent.size(), span) + rt.sizeDelta();
        // The reference point lies between the anchors in proportion to the pivot: in that example
        // a pivot of 0.5 puts it at 800 * (0.25 + 0.5 * 0.5) = 400.
        const Vector2 reference = parent.min() + mul(parent.size(), rt.anchorMin() + mul(span, rt.pivot()));
        const Vector2 localPosition = reference + rt.anchoredPosition();
        const Vector3 s3 = rt.transform()->localScale();
        // The position is in the parent's units, so it must be applied before the element's own
        // scale is multiplied in.
        frame.origin = frame.origin + mul(frame.scale, localPosition);
        frame.scale = mul(frame.scale, {s3.x, s3.y});
        // parent refers to frame.local, so it must not be read as the parent's rectangle after
        // this assignment.
        frame.local = Rect(-rt.pivot().x * size.x, -rt.pivot().y * size.y, size.x, size.y);
    }
    return frame;
}

}  // namespace

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - mul(sizeDelta_, pivot_);
}

// Moving one corner changes the size, and the position shifts by the pivot's share to hold the
// other corner still. With size 100, pivot 0.5 and position 0, setting -30 gives size 80 and
// position 10, so the upper corner stays at 50.
void RectTransform::setOffsetMin(Vector2 v) {
    const Vector2 change = v - offsetMin();
    sizeDelta_ = sizeDelta_ - change;
    anchoredPosition_ = anchoredPosition_ + mul(change, Vector2::one() - pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + mul(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::setOffsetMax(Vector2 v) {
    const Vector2 change = v - offsetMax();
    sizeDelta_ = sizeDelta_ + change;
    anchoredPosition_ = anchoredPosition_ + mul(change, pivot_);
}

void RectTransform::Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size) {
    // With the anchors together the span is zero, so the size delta is the full size. Anchor (1,
    // 1) with position (-10, -10) insets the element 10 units from the parent's top right corner.
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = size;
}

void RectTransform::Stretch(Vector2 offsetMin, Vector2 offsetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    setOffsetMin(offsetMin);
    setOffsetMax(offsetMax);
}

Rect RectTransform::rect() const {
    return frameOf(*this).local;
}

Rect RectTransform::screenRect() const {
    const Frame f = frameOf(*this);
    const Vector2 a = f.origin + mul(f.scale, f.local.min());
    const Vector2 b = f.origin + mul(f.scale, f.local.max());
    // A negative local scale swaps the corners, and Contains needs a width and height that are not
    // negative.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

Vector2 RectTransform::screenScale() const {
    return frameOf(*this).scale;
}
