#pragma once
// Pictures: an image shows a sprite (optionally only a filled part of it, for bars and timers); a raw image
// shows a texture through a rectangle of its coordinates.

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Sliced, Tiled, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // the sprite's name; empty draws a plain rectangle in `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts: 0 is the left (horizontal), bottom (vertical) or top (radial) edge.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The part shown when the type is Filled, 0 to 1. Values outside are clamped; not-a-number shows none.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
public:
    std::string texture;  // the texture's name
    Rect uvRect{0, 0, 1, 1};
};
