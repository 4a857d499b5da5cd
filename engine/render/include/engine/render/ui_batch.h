#pragma once
// The UI as triangles: every graphic of every root canvas, in drawing order, turned into vertices in
// window pixels (y down), with sprites as exact shapes or atlas pictures, fills cut out of them, text as
// distance-field glyphs, and button states tinting the button's own graphic. Built on the CPU each frame;
// the GL renderer draws the list with culling off.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/matrix.h"
#include "engine/render/font_atlas.h"
#include "engine/render/sprite_library.h"
#include "engine/ui/rect_transform.h"

class Graphic;
class Image;
class RawImage;
class Text;

enum class UiMode : std::uint8_t { Atlas = 0, Text = 1, RoundedRect = 2, Ellipse = 3, Texture = 4 };

struct UiVertex {
    float x, y;    // window pixels, y down
    float u, v;    // atlas, glyph or texture coordinates
    float lx, ly;  // pixels from the shape's centre, for the shape modes
    std::uint32_t color;
    float mode;
    float shape[4];  // half width, half height, corner radius, border width (pixels)
};

struct UiCommand {
    std::string texture;  // a raw image's texture; empty draws from the sprite and font atlases
    // One mode a command: each has a program of its own, which a software rasteriser would otherwise run
    // every branch of for every pixel.
    UiMode mode = UiMode::RoundedRect;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiCommand> commands;
    int quads = 0;
    void clear();
};

// The bitmap sprites packed into one texture.
class SpriteAtlas {
public:
    // Repacks when the library's bitmaps changed; true when it did.
    bool update(const SpriteLibrary& library);
    // Atlas coordinates (u0, v0, u1, v1) of a bitmap sprite.
    bool uv(std::string_view name, Vector4& out) const;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint32_t version() const { return version_; }

private:
    std::unordered_map<std::string, Vector4> uvs_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    std::uint32_t version_ = 0;
};

// Where the pointer is, in the event system's screen pixels (lower-left origin).
struct UiPointer {
    Vector2 position;
    bool present = false;
};

class UiBatcher {
public:
    UiBatcher(const FontAtlas& font, const SpriteAtlas& atlas) : font_(font), atlas_(atlas) {}

    // Starts a frame for a window of this many pixels.
    void begin(Vector2 drawableSize);
    // Every graphic of every enabled root canvas, back to front.
    void addCanvases(const UiPointer& pointer);

    // Direct drawing in window pixels, y down (overlays, tests).
    void addShape(float x, float y, float w, float h, Color color, float radius = 0, float border = 0);
    // Returns the laid-out size.
    Vector2 addLabel(std::string_view text, TextBox box, float pixelSize, Color color,
                     TextAnchor alignment = TextAnchor::UpperLeft, bool bold = false);

    const UiDrawList& list() const { return list_; }

private:
    // An element's rectangle in window pixels (y down) and its turn about the pivot.
    struct Place {
        float x, y, w, h;
        float degrees;
        Vector2 pivot;
    };
    struct Corner {
        float fx, fy;  // 0 … 1 across the element, y down
    };

    void addGraphic(Graphic& g, const UiPointer& pointer);
    void addImage(const Image& image, const Place& at, Color color, float unitsToPixels);
    void addRawImage(const RawImage& image, const Place& at, Color color);
    void addText(const Text& text, const Place& at, float unitsToPixels);
    // A convex polygon (or a fan about its first point) in the element's 0 … 1 space.
    void addPolygon(const std::vector<Corner>& polygon, const Place& at, Color color, UiMode mode, Vector4 uv,
                    const float shape[4]);
    void addGlyph(const GlyphQuad& q, const Place& at);
    UiVertex vertex(float px, float py, const Place& at) const;
    void command(std::string_view texture, UiMode mode);
    Place placeOf(const RectTransform& rt) const;

    const FontAtlas& font_;
    const SpriteAtlas& atlas_;
    UiDrawList list_;
    Vector2 drawable_{0, 0};
    Vector2 scale_{1, 1};  // window pixels per screen pixel of the UI model
    std::unordered_set<std::string> warned_;
};
