#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "overlay_internal.h"

namespace overlay {

GameObject* canvas(const std::string& name, int sortingOrder) {
    GameObject* g = ui::canvas(name, sortingOrder);
    DontDestroyOnLoad(g);
    return g;
}

GameObject* object(const std::string& name, Transform* parent) {
    return ui::object(name, parent);
}

RectTransform* rect(GameObject* g) {
    return ui::rect(g);
}

Image* image(GameObject* g, Color color, const std::string& sprite, bool takesPointer) {
    return ui::image(g, color, sprite, takesPointer);
}

Text* text(GameObject* g, const std::string& value, int size, TextAnchor alignment, Color color) {
    return ui::text(g, value, size, alignment, color);
}

Button* button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
               Color color, const std::string& caption, Color ink) {
    Button* b = ui::button(parent, name, anchor, at, size, color, caption, ink);
    // The ads' captions stand a little larger than the scenes' own.
    if (Transform* label = b->transform()->Find("Caption")) {
        if (Text* t = label->gameObject()->GetComponent<Text>()) {
            t->fontSize = static_cast<int>(size.y * 0.5f);
        }
    }
    return b;
}

}  // namespace overlay
