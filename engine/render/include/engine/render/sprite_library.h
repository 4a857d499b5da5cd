#pragma once
// UI sprites by name. A sprite is either a shape the UI shader draws exactly at any size (rounded panels,
// pills, circles, rings and frames: crisp corners however a canvas scales them), or a bitmap packed into
// the sprite atlas (icons, and pictures the game registers). Aliases let the game name its own sprites
// after built-in ones ("ui_timer_box" -> "rounded_panel").
//
// Built-in shapes: "square", "panel", "rounded_panel", "pill" (also "bar"), "circle", "ring", "frame",
// "pill_frame". Built-in icons, painted in code: in colour "icon_star", "icon_trophy", "icon_heart"; and in
// white, to take the image's colour, "icon_play", "icon_pause", "icon_home", "icon_gear", "icon_lock",
// "icon_clock", "icon_check", "icon_close", "icon_plus", "icon_arrow_left", "icon_arrow_right",
// "icon_sound_on", "icon_sound_off", "icon_music", "icon_video", "icon_share".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct SpriteShape {
    enum class Form : std::uint8_t { RoundedRect, Ellipse };
    Form form = Form::RoundedRect;
    float radius = 0;  // corner radius in canvas units; negative: half the shorter side (a pill)
    float border = 0;  // outline width in canvas units; 0 fills the shape
};

struct SpriteBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

struct Sprite {
    enum class Kind : std::uint8_t { Shape, Bitmap };
    Kind kind = Kind::Shape;
    std::string name;  // after aliases
    SpriteShape shape;
    const SpriteBitmap* bitmap = nullptr;
};

class SpriteLibrary {
public:
    // The library the UI draws from, with the built-in sprites.
    static SpriteLibrary& instance();

    void addShape(std::string name, SpriteShape shape);
    void addBitmap(std::string name, SpriteBitmap bitmap);
    // `name` draws as `target`; aliases may chain (loops are refused).
    bool alias(std::string name, std::string target);
    // Null when the name (after aliases) is unknown.
    const Sprite* find(std::string_view name) const;
    std::vector<std::string> names() const;
    const std::map<std::string, SpriteBitmap, std::less<>>& bitmaps() const { return bitmaps_; }
    // Rises when a bitmap is added or replaced, so the atlas knows to repack.
    std::uint32_t bitmapVersion() const { return bitmapVersion_; }

private:
    std::map<std::string, SpriteShape, std::less<>> shapes_;
    std::map<std::string, SpriteBitmap, std::less<>> bitmaps_;
    std::map<std::string, std::string, std::less<>> aliases_;
    mutable std::map<std::string, Sprite, std::less<>> resolved_;
    std::uint32_t bitmapVersion_ = 1;
};

// Paints icons: shapes with anti-aliased edges, in a square of `size` pixels addressed in units of 0 to 1
// (y down), under a rotation and offset that apply to what is painted next.
class SpritePainter {
public:
    explicit SpritePainter(int size);

    // Rotation in degrees about `pivot`, then a shift; applies to what is painted next.
    void setTransform(float degrees, Vector2 pivot = {0.5f, 0.5f}, Vector2 shift = {0, 0});
    void resetTransform() { setTransform(0); }
    // While on, shapes cut holes in what is painted instead of adding to it (their colour is ignored).
    void setErase(bool on) { erase_ = on; }

    void circle(Vector2 c, float r, Color color);
    void ellipse(Vector2 c, Vector2 radii, float degrees, Color color);
    void ring(Vector2 c, float r, float thickness, Color color);
    void roundedBox(Vector2 c, Vector2 half, float radius, float degrees, Color color);
    void capsule(Vector2 a, Vector2 b, float r, Color color);
    void polygon(const std::vector<Vector2>& points, Color color);
    // A pie slice of a ring or disc: from angle a0 to a1 (degrees, 0 = right, clockwise on the screen).
    void arc(Vector2 c, float r, float thickness, float a0, float a1, Color color);
    // A border of `width` (units) round everything painted so far, under it.
    void outline(float width, Color color);

    SpriteBitmap finish() const;

private:
    template <typename Sdf>
    void paint(float minX, float minY, float maxX, float maxY, Color color, Sdf&& sdf);
    Vector2 apply(Vector2 p) const;

    int size_;
    std::vector<float> rgba_;  // straight alpha
    float angle_ = 0;
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 shift_{0, 0};
    bool erase_ = false;
};

namespace BuiltInSprites {
void registerAll(SpriteLibrary& library);
// An icon the size of the built-in ones; `outlined` gives it their dark, friendly border, like a sticker.
SpriteBitmap paintIcon(void (*paint)(SpritePainter&), bool outlined);
}  // namespace BuiltInSprites
