/*
 * Builds the widgets the menu's screens are put together from, and the small components that keep
 * them current. A builder makes a child object, places its rect, adds an image or text and returns
 * the piece its caller wires up. LiveLabel polls its source in Update, while CentredRow and
 * OrientationPlace set their placement again in every LateUpdate, so a position written to those
 * rects from elsewhere does not last. dialog() and cardOf() agree on the child name "Card", which
 * must change in both or in neither.
 */
#include "game/content/screens/menu_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/font_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_kit.h"

namespace content::menu {

void LiveLabel::Update() {
    if (Text* t = GetComponent<Text>(); t && source) {
        t->setText(source());
        // The backdrop is in the wrong state exactly when its active flag equals the text's
        // emptiness, so SetActive runs only on a change.
        if (GameObject* b = backdrop.get(); b && b->activeSelf() == t->text().empty()) {
            b->SetActive(!t->text().empty());
        }
    }
}

Text* chipLabel(Transform* parent, std::string name, std::function<std::string()> source, int size,
                Vector2 anchor, Vector2 at, Vector2 box, Color color) {
    // The chip is a sibling of the label, not its parent: switching it off leaves the label's
    // object active, with the LiveLabel that has to switch it on again.
    GameObject* chip = ui::object(name + "Chip", parent);
    ui::rect(chip)->Place(anchor, at, box);
    ui::image(chip, kChip, "pill", false);
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, box);
    Text* t = ui::text(g, source ? source() : std::string(), size, TextAnchor::MiddleCenter, color);
    auto* live = g->AddComponent<LiveLabel>();
    // Moved only now, because the first text above still had to call it.
    live->source = std::move(source);
    live->backdrop = chip;
    chip->SetActive(!t->text().empty());
    return t;
}

void CentredRow::LateUpdate() {
    std::vector<RectTransform*> shown;
    for (Transform* child : transform()->children()) {
        if (child->gameObject()->activeSelf()) {
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) {
                shown.push_back(rt);
            }
        }
    }
    // Three shown children 100 apart start at -(3 - 1) * 100 * 0.5 = -100 and stand at -100, 0 and
    // 100. The size becomes a float before the subtraction, so an empty row does not wrap round an
    // unsigned zero.
    const float first = -(static_cast<float>(shown.size()) - 1) * spacing * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setAnchoredPosition({first + static_cast<float>(i) * spacing, 0});
    }
}

void OrientationPlace::LateUpdate() {
    const Vector2 screen = Canvas::screenSize();
    // A square screen counts as landscape. The choice is made anew each frame, so turning or
    // resizing the screen needs no event.
    const Placement& p = screen.y > screen.x ? portrait : landscape;
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->Place(p.anchor, p.at, p.size);
    }
}

GameObject* layer(std::string name, Transform* parent) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Stretch();
    return g;
}

Text* label(Transform* parent, std::string name, std::string text, int size, Vector2 anchor, Vector2 at,
            Vector2 box, Color color, TextAnchor alignment) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, box);
    return ui::text(g, std::move(text), size, alignment, color);
}

Button* button(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color color,
               std::string icon, std::string caption, Color ink) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, size);
    ui::image(g, color, "pill");
    auto* b = g->AddComponent<Button>();
    const float iconSize = size.y * 0.55f;
    // The caption takes what the icon leaves, so the two never overlap.
    float left = 20;
    if (!icon.empty()) {
        GameObject* glyph = ui::object("Icon", g->transform());
        ui::rect(glyph)->Place({0, 0.5f}, {size.y * 0.3f, 0}, {iconSize, iconSize});
        ui::image(glyph, ink, std::move(icon), false);
        left = size.y * 0.3f + iconSize + 4;
    }
    // For a 320 x 124 button with an icon, the icon is 68.2 wide, left is 37.2 + 68.2 + 4 = 109.4
    // and right is 304. The caption gets 194.6, its middle (109.4 + 304 - 320) / 2 = 46.7 right of
    // the button's centre.
    const float right = size.x - 16;
    Text* t = label(g->transform(), "Caption", std::move(caption), static_cast<int>(size.y * 0.36f),
                    {0.5f, 0.5f}, {(left + right - size.x) * 0.5f, 0}, {right - left, size.y}, ink);
    fitOneLine(t, right - left);
    return b;
}

void fitOneLine(Text* t, float width) {
    // Measured with the font the renderer draws: a guess at an average letter's width wraps wide capitals
    // such as GARAGE's.
    const FontAtlas& font = FontAtlas::shared();
    // Without a baked atlas there are no glyph widths to measure, so the size comes from
    // ui::captionSize instead.
    if (!font.baked()) {
        t->fontSize = ui::captionSize(t->text(), static_cast<float>(t->fontSize), width);
        return;
    }
    // The box is a million units wide, so the text has no edge to wrap at and the layout gives the
    // natural width of its line.
    const std::vector<TextRun> runs = t->runs();
    const TextLayout l =
        LayoutText(font, runs, {0, 0, 1e6f, 1e6f}, 1.0f, TextAnchor::MiddleLeft, 1.0f, false);
    if (l.width > width) {
        // A little under the exact share: glyph advances round to whole pixels at small sizes.
        const float fit = static_cast<float>(t->fontSize) * width / l.width * 0.97f;
        // Size 40 text measuring 250 in a width of 200 gives 40 * 200 / 250 * 0.97 = 31.04, so 31.
        // Rounding down keeps it inside the width, and 8 is the smallest size set here.
        t->fontSize = std::max(8, static_cast<int>(std::floor(fit)));
    }
}

Button* iconButton(Transform* parent, std::string name, Vector2 anchor, Vector2 at, float diameter,
                   Color color, std::string icon) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, {diameter, diameter});
    ui::image(g, color, "circle");
    auto* b = g->AddComponent<Button>();
    // No icon: the caller puts a mark of its own on it.
    if (!icon.empty()) {
        GameObject* glyph = ui::object("Icon", g->transform());
        ui::rect(glyph)->Place({0.5f, 0.5f}, {0, 0}, {diameter * 0.58f, diameter * 0.58f});
        ui::image(glyph, kInk, std::move(icon), false);
    }
    return b;
}

void onClick(Button* button, std::function<void()> action) {
    button->onClick.addListener(button, std::move(action));
}

GameObject* dialog(Transform* canvas, std::string name, Vector2 cardSize) {
    GameObject* d = layer(std::move(name), canvas);
    ui::image(d, kDim);
    GameObject* card = ui::object("Card", d->transform());
    ui::rect(card)->Place({0.5f, 0.5f}, {0, 0}, cardSize);
    ui::image(card, kCard, "rounded_panel");
    d->SetActive(false);
    return d;
}

Transform* cardOf(GameObject* dialog) {
    return dialog->transform()->Find("Card");
}

MenuFocus* focusCanvas(std::string name, int sortingOrder) {
    GameObject* canvas = ui::canvas(std::move(name), sortingOrder);
    GameObject* ring = ui::object("FocusRing", canvas->transform());
    ui::image(ring, Color::hex(0xF6C12B), "pill_frame", false);
    ring->SetActive(false);
    auto* focus = canvas->AddComponent<MenuFocus>();
    focus->ring = ui::rect(ring);
    return focus;
}

MenuFocus::Layer focusLayer(GameObject* root, std::initializer_list<Selectable*> preferred) {
    MenuFocus::Layer l;
    l.root = root;
    for (Selectable* s : preferred) {
        // Nulls are dropped, so a result of selectableAt() can be passed straight in; the others
        // keep their order, which is their priority.
        if (s) {
            l.preferred.emplace_back(s);
        }
    }
    return l;
}

Selectable* selectableAt(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<Selectable>() : nullptr;
}

Slider* slider(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color fill) {
    GameObject* g = ui::object(std::move(name), parent);
    ui::rect(g)->Place(anchor, at, size);
    ui::image(g, kTrack, "pill");
    GameObject* area = ui::object("FillArea", g->transform());
    ui::rect(area)->Stretch({6, 6}, {-6, -6});
    GameObject* f = ui::object("Fill", area->transform());
    ui::rect(f)->Stretch();
    ui::image(f, fill, "pill", false);
    GameObject* handleArea = ui::object("HandleArea", g->transform());
    // The knob's track is inset by half the slider's height at both ends. At a height of 26 that
    // is 13 on each side, for a knob 33.8 across.
    ui::rect(handleArea)->Stretch({size.y * 0.5f, 0}, {-size.y * 0.5f, 0});
    GameObject* knob = ui::object("Handle", handleArea->transform());
    ui::rect(knob)->Place({0, 0.5f}, {0, 0}, {size.y * 1.3f, size.y * 1.3f});
    // With a centred pivot the knob's middle, not its left edge, marks the value.
    ui::rect(knob)->setPivot({0.5f, 0.5f});
    ui::image(knob, kInk, "circle", false);
    auto* s = g->AddComponent<Slider>();
    s->fillRect = ui::rect(f);
    s->handleRect = ui::rect(knob);
    return s;
}

}  // namespace content::menu
