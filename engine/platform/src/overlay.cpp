/*
 * Puts the overlay's canvases and buttons on top of the shared UI kit: a canvas is also marked to
 * outlive scene loads, while a button is passed straight through.
 */
#include "engine/core/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "overlay_internal.h"

namespace overlay {

GameObject* canvas(const std::string& name, int sortingOrder) {
    GameObject* g = ui::canvas(name, sortingOrder);
    // Otherwise loading a scene would destroy the canvas.
    DontDestroyOnLoad(g);
    return g;
}

Button* button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
               Color color, const std::string& caption, Color ink) {
    return ui::button(parent, name, anchor, at, size, color, caption, ink);
}

}  // namespace overlay
