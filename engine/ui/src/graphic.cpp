/*
 * Builds the one ordered list that drawing and hit testing share, by walking the object tree under
 * each root canvas in canvas order.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

// Returning early drops the whole subtree of an inactive or dying object, whereas a disabled
// graphic is left out alone and its children are still visited.
void collect(const GameObject& g, std::vector<Graphic*>& out) {
    if (!g.activeInHierarchy() || g.destroyQueued()) {
        return;
    }
    for (const auto& c : g.components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(c.get());
            graphic && graphic->enabled() && !graphic->destroyQueued()) {
            out.push_back(graphic);
        }
    }
    for (Transform* child : g.transform()->children()) {
        collect(*child->gameObject(), out);
    }
}

}  // namespace

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

std::vector<Graphic*> Graphic::GraphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : Canvas::rootCanvasesInDrawOrder()) {
        collect(*c->gameObject(), out);
    }
    return out;
}
