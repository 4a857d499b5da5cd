/*
 * Turns one shared window size into each canvas's scale factor and canvas-unit size, and keeps the
 * registry of enabled canvases that fixes drawing order. OnEnable and OnDisable maintain the
 * registry, which holds nested canvases too, so the roots are picked out when asked for. Scale and
 * size are worked out afresh on each call, so a new window size or setting counts at once.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace {

Vector2 gScreenSize{800, 600};
// Grows with every enable, so a canvas that is disabled and enabled again moves behind its equals
// in the list and draws over them.
std::uint64_t gEnableSerial = 0;

std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void Canvas::SetScreenSize(Vector2 size) {
    // Zero passes, and ComputeScaleFactor then falls back to 1 in ScaleWithScreenSize mode.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        Debug::LogWarning("screen size " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                          " refused; the UI keeps the previous size");
        return;
    }
    gScreenSize = size;
}

Vector2 Canvas::screenSize() {
    return gScreenSize;
}

float Canvas::ComputeScaleFactor() const {
    const Vector2 screen = gScreenSize;
    float factor = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        factor = scaleFactor;
    } else if (screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f &&
               referenceResolution.y > 0.0f) {
        const float w = screen.x / referenceResolution.x;
        const float h = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blending on a log scale keeps a half-way match fair to both axes: 2x wider and 2x lower
                // screens scale by the same factor.
                const float t = Mathf::Clamp01(matchWidthOrHeight);
                // For a 1600 x 600 window, an 800 x 600 reference and t = 0.5, the logs 1 and 0
                // blend to 0.5, a factor of about 1.41.
                factor = std::exp2(Mathf::LerpUnclamped(std::log2(w), std::log2(h), t));
                break;
            }
            case ScreenMatchMode::Expand:
                // The smaller ratio keeps the whole reference area visible: 1600 x 600 against 800
                // x 600 gives 1, a canvas of 1600 x 600. Shrink gives 2 there, a canvas of 800 x
                // 300.
                factor = std::min(w, h);
                break;
            case ScreenMatchMode::Shrink:
                factor = std::max(w, h);
                break;
        }
    }
    // canvasSize divides by this result, so it must be finite and above zero.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

Vector2 Canvas::canvasSize() const {
    return gScreenSize / ComputeScaleFactor();
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = nullptr;
    for (Transform* t = transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            // No early exit: the last canvas met on the way up is the outermost.
            root = c;
        }
    }
    return root;
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

std::vector<Canvas*> Canvas::rootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : registry()) {
        if (!c->destroyQueued() && c->isRootCanvas()) {
            out.push_back(c);
        }
    }
    // std::sort does not keep equal elements in place, so the serial has to settle ties.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableSerial_ < b->enableSerial_;
    });
    return out;
}

void Canvas::OnEnable() {
    enableSerial_ = ++gEnableSerial;
    registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(registry(), this);
}
