/*
 * Builds the widgets of the platform's screens in code. Everything starts in object, which sets
 * the UI layer and adds the RectTransform that rect later fetches; image and text then add
 * graphics to an object that already exists. button chains all of these and returns the Button
 * component, while canvas returns the root object to parent things under.
 */
#include "engine/core/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "overlay_internal.h"

namespace overlay {

GameObject* canvas(const std::string& name, int sortingOrder) {
    GameObject* g = object(name, nullptr);
    auto* c = g->AddComponent<Canvas>();
    c->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1920, 1080};
    c->matchWidthOrHeight = 0.5f;
    c->sortingOrder = sortingOrder;
    rect(g)->Stretch();
    DontDestroyOnLoad(g);
    return g;
}

GameObject* object(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->setLayer(Layers::UI);
    g->AddComponent<RectTransform>();
    return g;
}

RectTransform* rect(GameObject* g) {
    return g->GetComponent<RectTransform>();
}

Image* image(GameObject* g, Color color, const std::string& sprite, bool takesPointer) {
    auto* i = g->AddComponent<Image>();
    i->color = color;
    i->sprite = sprite;
    i->raycastTarget = takesPointer;
    return i;
}

Text* text(GameObject* g, const std::string& value, int size, TextAnchor alignment, Color color) {
    auto* label = g->AddComponent<Text>();
    label->setText(value);
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    label->fontStyle = FontStyle::Bold;
    // A label takes no pointer hits, so a caption stretched over its button leaves the press to
    // the image beneath.
    label->raycastTarget = false;
    return label;
}

Button* button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
               Color color, const std::string& caption, Color ink) {
    GameObject* g = object(name, parent);
    rect(g)->Place(anchor, at, size);
    image(g, color, "pill", true);
    auto* b = g->AddComponent<Button>();
    GameObject* label = object("Caption", g->transform());
    rect(label)->Stretch();
    // The font follows the button's height at half its size, with the fraction dropped: a height
    // of 75 gives 37.
    text(label, caption, static_cast<int>(size.y * 0.5f), TextAnchor::MiddleCenter, ink);
    return b;
}

}  // namespace overlay
