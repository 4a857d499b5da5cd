/*
 * Builds UI elements in layers: an object with a rect transform comes first, then graphics, labels
 * and button behaviour are added to it as components. The builders hand back plain pointers to
 * what they added, so a caller can go on adjusting it. A button is put together from the same
 * pieces, with its caption on a stretched child object. The switches for showing, hiding and
 * relabelling test their reference first and do nothing when it is empty.
 */
#include "engine/ui/ui_kit.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui {

GameObject* object(std::string name, Transform* parent) {
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->setLayer(Layers::UI);
    // rect() looks this component up, and the builders below use its result unchecked, so it must
    // be added here.
    g->AddComponent<RectTransform>();
    return g;
}

RectTransform* rect(GameObject* g) {
    return g->GetComponent<RectTransform>();
}

GameObject* canvas(std::string name, int sortingOrder, Transform* parent) {
    GameObject* g = object(std::move(name), parent);
    auto* c = g->AddComponent<Canvas>();
    c->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1920, 1080};
    c->matchWidthOrHeight = 0.5f;
    c->sortingOrder = sortingOrder;
    rect(g)->Stretch();
    return g;
}

Image* image(GameObject* g, Color color, std::string sprite, bool takesPointer) {
    auto* i = g->AddComponent<Image>();
    i->color = color;
    i->sprite = std::move(sprite);
    i->raycastTarget = takesPointer;
    return i;
}

Text* text(GameObject* g, std::string value, int size, TextAnchor alignment, Color color) {
    auto* label = g->AddComponent<Text>();
    label->setText(std::move(value));
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    label->fontStyle = FontStyle::Bold;
    // Labels never take a press meant for a button below them.
    label->raycastTarget = false;
    return label;
}

// Estimates the caption's width as em times the font size per character and solves for the size.
// Ten characters in a width of 272 at em 0.7 give 272 / 7 = 38.9, so a wanted 45 becomes 38. An
// empty caption counts as one character to avoid dividing by zero, and the lower bound of 8 wins
// over the fit.
int captionSize(std::string_view caption, float wanted, float width, float em) {
    // A caption gets smaller rather than wrap.
    const float fit = width / (em * static_cast<float>(std::max<std::size_t>(caption.size(), 1)));
    return static_cast<int>(std::max(8.0f, std::min(wanted, fit)));
}

Button* button(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color color,
               std::string caption, Color ink) {
    GameObject* g = object(std::move(name), parent);
    rect(g)->Place(anchor, at, size);
    image(g, color, "pill");
    auto* b = g->AddComponent<Button>();
    GameObject* label = object("Caption", g->transform());
    rect(label)->Stretch();
    // Must be measured before the caption is moved into the label. The 28 units come off the width
    // so that the text keeps clear of the button's ends.
    const int fontSize = captionSize(caption, size.y * 0.45f, size.x - 28);
    text(label, std::move(caption), fontSize, TextAnchor::MiddleCenter, ink);
    return b;
}

bool shown(const Ref<GameObject>& g) {
    return g && g->activeSelf();
}

void show(const Ref<GameObject>& g, bool visible) {
    if (g) {
        g->SetActive(visible);
    }
}

void hide(const Ref<GameObject>& g) {
    show(g, false);
}

void setText(const Ref<Text>& label, std::string value) {
    if (label) {
        label->setText(std::move(value));
    }
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

std::string thousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    // Works from the right so that an insertion never shifts a position still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The sign is added afterwards, so it is not counted as a
    // digit.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return n < 0 ? "-" + digits : digits;
}

}  // namespace ui
