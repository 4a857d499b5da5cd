#pragma once
// Base of every UI element that draws: a colour, whether it takes pointer hits, and the drawing order
// that the renderer and the pointer hit test share.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Takes pointer hits; labels over buttons usually turn this off.
    bool raycastTarget = true;

    // The rect transform on the same object, or null (then the element has no place and is not drawn).
    RectTransform* rectTransform() const;
    // The nearest canvas above (or at) the element, or null.
    Canvas* canvas() const;

    // Every enabled graphic on an active object under an enabled root canvas, back to front: canvases by
    // sorting order, and within a canvas parents before children and earlier siblings before later ones.
    static std::vector<Graphic*> GraphicsInDrawOrder();
};
