#pragma once
// The root of a screen's UI. It covers the whole window, and its scale factor turns the layout's reference
// pixels into window pixels, so one layout fits landscape and portrait windows of any size.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Canvas : public Component {
public:
    enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: window pixels per canvas unit.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the size the layout was made for.
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, in between blends them (on a log scale).
    float matchWidthOrHeight = 0.0f;
    // Canvases draw in rising order; equal orders in the order they were enabled.
    int sortingOrder = 0;

    // The window's size in pixels, set by the platform layer (and tests). Negative or non-finite sizes are
    // refused with a warning.
    static void SetScreenSize(Vector2 size);
    static Vector2 screenSize();

    // Window pixels per canvas unit for the current window; 1 when the window or the settings give none.
    float ComputeScaleFactor() const;
    // The canvas's size in canvas units: the window divided by the scale factor.
    Vector2 canvasSize() const;
    // The outermost canvas above (or at) this one: nested canvases lay out in their root's space.
    Canvas* rootCanvas() const;
    bool isRootCanvas() const;

    // Enabled root canvases on active objects, in drawing order.
    static std::vector<Canvas*> rootCanvasesInDrawOrder();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t enableSerial_ = 0;
};
