#pragma once
// The platform's own screens (ads, toasts): UI drawn above every scene's canvases and kept across scene
// loads. Built on first use, and again if a reset engine took them away.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"

class Button;
class Image;
class RectTransform;

namespace overlay {

// Above anything a scene draws; toasts above ads.
inline constexpr int kAdsOrder = 30000;
inline constexpr int kToastOrder = 30010;

// A root canvas laid out for 1920 x 1080, kept across scene loads.
GameObject* canvas(const std::string& name, int sortingOrder);
using ui::image;
using ui::object;
using ui::rect;
using ui::text;
Button* button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
               Color color, const std::string& caption, Color ink);

}  // namespace overlay
