#pragma once
// Small builders for UI objects, shared by every screen.

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

class Button;
class Canvas;
class Image;
class RectTransform;

namespace ui {

// A UI object (layer "UI") with its rect transform.
GameObject* object(std::string name, Transform* parent);
RectTransform* rect(GameObject* g);
// A full-screen canvas scaled from a 1920 x 1080 layout, drawn above canvases with a lower order; a root
// one unless `parent` is given.
GameObject* canvas(std::string name, int sortingOrder, Transform* parent = nullptr);
// `takesPointer`: whether presses on it stop here (panels and buttons) or pass through (decoration).
Image* image(GameObject* g, Color color, std::string sprite = {}, bool takesPointer = true);
Text* text(GameObject* g, std::string value, int size, TextAnchor alignment, Color color);
// The font size for a one-line caption of `width`: `wanted`, or less so it does not wrap. `em` is how wide a
// character runs for its size: about 0.7 for bold capitals, 0.6 for a bold sentence.
int captionSize(std::string_view caption, float wanted, float width, float em = 0.7f);
// A button of `size` anchored at `anchor`, `at` from it, with a centred caption.
Button* button(Transform* parent, std::string name, Vector2 anchor, Vector2 at, Vector2 size, Color color,
               std::string caption, Color ink);

// Capitals for a caption: "WASD / ARROWS TO STEER" (ASCII only; the game's words are).
std::string upper(std::string s);
// Null-safe switches for what a screen shows.
bool shown(const Ref<GameObject>& g);
void show(const Ref<GameObject>& g, bool visible = true);
void hide(const Ref<GameObject>& g);
void setText(const Ref<Text>& label, std::string value);

// A count for people: 52000 reads "52,000".
std::string thousands(long long n);

}  // namespace ui
