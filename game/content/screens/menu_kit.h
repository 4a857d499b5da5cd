#pragma once
// The menu's look, shared by its screens: colours, round icon buttons, captioned buttons, cards and modal
// dialogs over a dimmed backdrop that takes every press meant for what lies below.

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "game/content/art/palette.h"
#include "game/frontend/menu_focus.h"

class Button;
class GameObject;
class Image;
class Slider;
class Transform;

namespace content::menu {

using namespace screen;
inline constexpr Color kDarkInk = kSolidCard;
inline constexpr Color kPlay = Color::hex(0xE0A526);
inline constexpr Color kRed = Color::hex(0xC8372D);
inline constexpr Color kGrey = Color::hex(0x59606B);

// Keeps its label's text set from `source`, every frame (a name that follows the browsing).
class LiveLabel : public Component {
public:
    std::function<std::string()> source;
    // Shown only while there is something to say (a chip behind the words).
    Ref<GameObject> backdrop;
    void Update() override;
};

// A label on a dark chip, so it reads over any scenery; the chip goes while the label is empty.
Text* chipLabel(Transform* parent, std::string name, std::function<std::string()> source, int size,
                Vector2 anchor, Vector2 at, Vector2 box, Color color);

// Lines up its shown children side by side, `spacing` apart between centres, centred on itself; hidden
// children take no room.
class CentredRow : public Component {
public:
    float spacing = 100;
    void LateUpdate() override;
};

// Places its rect one way on a landscape screen and another on a portrait one.
class OrientationPlace : public Component {
public:
    struct Placement {
        Vector2 anchor;
        Vector2 at;
        Vector2 size;
    };
    Placement landscape;
    Placement portrait;
    void LateUpdate() override;
};

// A full-screen holder that passes presses through.
GameObject* layer(std::string name, Transform* parent);
// A label of `box` at `at` from `anchor`.
Text* label(Transform* parent, std::string name, std::string text, int size, Vector2 anchor, Vector2 at,
            Vector2 box, Color color, TextAnchor alignment = TextAnchor::MiddleCenter);
// Shrinks the label's font, if it must, so its text keeps to one line `width` wide.
void fitOneLine(Text* t, float width);
// A pill button with an optional icon on its left and a caption.
Button* button(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color color,
               std::string icon, std::string caption, Color ink = kInk);
// A round button showing only an icon.
Button* iconButton(Transform* parent, std::string name, Vector2 anchor, Vector2 at, float diameter,
                   Color color, std::string icon);
void onClick(Button* button, std::function<void()> action);

// A hidden modal: the dim backdrop over the whole canvas and a card in its middle. Returns the dialog; the
// card is its child "Card".
GameObject* dialog(Transform* canvas, std::string name, Vector2 cardSize);
Transform* cardOf(GameObject* dialog);

// A canvas of its own, above the screens, with the ring that keys and the gamepad move between controls.
MenuFocus* focusCanvas(std::string name, int sortingOrder);
// A screen the focus can be in: its root, and where the focus starts (the first of `preferred` shown).
MenuFocus::Layer focusLayer(GameObject* root, std::initializer_list<Selectable*> preferred);
// The selectable at `path` below `root`; null when there is none.
Selectable* selectableAt(GameObject* root, const std::string& path);

// A horizontal slider from 0 to 1 with a track, a fill and a knob.
Slider* slider(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color fill);

}  // namespace content::menu
