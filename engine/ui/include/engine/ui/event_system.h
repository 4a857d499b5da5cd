#pragma once
// Pointer input for the UI. The platform layer feeds mouse and touch events in screen pixels (lower-left
// origin, y up); the event system finds the topmost graphic under the pointer and hands the event to the
// first active control at or above it: a press and release on the same button clicks it, a press and drag
// on a slider moves its value.

#include "engine/core/math.h"

class Graphic;
class Selectable;

class EventSystem {
public:
    // The topmost enabled raycast-target graphic on an active object whose rectangle holds the point;
    // hidden panels and everything in them are skipped. Null when the point is over no UI.
    static Graphic* Raycast(Vector2 screenPoint);
    static bool IsPointerOverUI(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    // True when the press landed on UI: then the world (the stick) should not take it.
    static bool PointerDown(Vector2 screenPoint, int pointerId = 0);
    static void PointerMove(Vector2 screenPoint, int pointerId = 0);
    static void PointerUp(Vector2 screenPoint, int pointerId = 0);
    // Held by this pointer, or null.
    static Selectable* pressedControl(int pointerId = 0);

    // Forgets every pointer held down (scene changes, focus lost, tests).
    static void Reset();
};
