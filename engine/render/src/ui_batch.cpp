/*
 * Turns the UI's graphics into a flat list of vertices, indices and draw commands, and packs the
 * sprite bitmaps into the texture that some of those commands sample. A pass starts with begin(),
 * which empties the list and sets the scale that placeOf() and the later steps read. addCanvases()
 * then takes the graphics from back to front, and addGraphic() places each one in drawable pixels
 * with y down, tints it and passes it to the image, raw image or text path. Geometry is appended
 * in call order, so list order is paint order. Bitmap sprites draw only if the atlas already holds
 * them, so it has to be updated before the graphics are added.
 */
#include "engine/render/ui_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

constexpr int kAtlasWidth = 1024;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// How a control's own graphic looks in each state: a touch lighter under the pointer, darker while held,
// faded when it cannot be used.
Color stateTint(Color c, const Selectable& s, bool hovered) {
    // The first state that applies wins: a disabled control ignores press and hover, and a held
    // one does not lighten although the pointer is over it.
    if (!s.IsInteractable()) {
        return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a * 0.6f};
    }
    if (s.isPressed()) {
        return {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
    }
    if (hovered) {
        // Moves each channel 14% of the way to white, so 0.5 becomes 0.57 while 1.0 stays put. A
        // pure white control therefore shows no hover change.
        return {lerp(c.r, 1.0f, 0.14f), lerp(c.g, 1.0f, 0.14f), lerp(c.b, 1.0f, 0.14f), c.a};
    }
    return c;
}

// The control whose look the graphic shows: one on the same object, or a slider whose handle it is.
const Selectable* controlOf(const Graphic& g) {
    if (const auto* s = g.GetComponent<Selectable>()) {
        return s;
    }
    const RectTransform* rt = g.rectTransform();
    // Starts at the parent because the object itself was covered above. Sliders whose handle is
    // another rect are passed over, so a label or fill further down a control ends at null and
    // keeps its own colour.
    for (const Transform* t = g.transform()->parent(); t; t = t->parent()) {
        if (const auto* slider = t->gameObject()->GetComponent<Slider>()) {
            if (slider->handleRect.get() == rt) {
                return slider;
            }
        }
    }
    return nullptr;
}

// Where a ray from `c` at `degrees` (y up, counter-clockwise) leaves the unit square.
Vector2 exitPoint(Vector2 c, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    // t becomes the distance to the nearest wall the ray is heading for. From (0.5, 0.5) at 45
    // degrees both walls are 0.707 away, which gives (1, 1).
    float t = 1e9f;
    // The threshold does more than avoid a division by zero. The cosine of 90 degrees comes out as
    // a tiny nonzero float, and if it is negative, a ray from the corner (0, 0) would hit the left
    // wall at t = 0 and end where it began.
    if (dx > 1e-6f) {
        t = std::min(t, (1.0f - c.x) / dx);
    } else if (dx < -1e-6f) {
        t = std::min(t, -c.x / dx);
    }
    if (dy > 1e-6f) {
        t = std::min(t, (1.0f - c.y) / dy);
    } else if (dy < -1e-6f) {
        t = std::min(t, -c.y / dy);
    }
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void UiDrawList::clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    quads = 0;
}

bool SpriteAtlas::update(const SpriteLibrary& library) {
    // Returns true only when the pixels were rebuilt. The emptiness test forces the first build
    // even if the versions happen to match; after that the buffer is never empty, as a library
    // without bitmaps still gives 1024 by 16 texels.
    if (version_ == library.bitmapVersion() && !pixels_.empty()) {
        return false;
    }
    version_ = library.bitmapVersion();
    uvs_.clear();
    struct Placed {
        const std::string* name;
        const SpriteBitmap* bitmap;
        int x, y;
    };
    std::vector<Placed> placed;
    for (const auto& [name, bitmap] : library.bitmaps()) {
        placed.push_back({&name, &bitmap, 0, 0});
    }
    // Tallest first, so the first bitmap on a shelf sets its height and the ones after it waste
    // little room below them.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.bitmap->height > b.bitmap->height; });
    // Shelves, with a gutter wide enough that the smaller mipmap levels never blend neighbours together.
    constexpr int kGutter = 8;
    // x and y are the next free spot, and shelf is the tallest bitmap on the current shelf so far.
    int x = kGutter, y = kGutter, shelf = 0;
    for (Placed& p : placed) {
        // Two bitmaps 600 wide do not share a shelf: after the first, x is 616, and 616 + 600 + 8
        // exceeds 1024, so the second starts again at x = 8 below the first.
        if (x + p.bitmap->width + kGutter > kAtlasWidth) {
            x = kGutter;
            y += shelf + kGutter;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.bitmap->width + kGutter;
        shelf = std::max(shelf, p.bitmap->height);
    }
    width_ = kAtlasWidth;
    height_ = 4;
    // Doubling keeps the height a power of two. One shelf 100 high needs 8 + 100 + 8 = 116 rows
    // and gets 128.
    while (height_ < y + shelf + kGutter) {
        height_ *= 2;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    for (const Placed& p : placed) {
        const SpriteBitmap& b = *p.bitmap;
        for (int row = 0; row < b.height; ++row) {
            const std::uint8_t* src = b.rgba.data() + static_cast<std::ptrdiff_t>(row) * b.width * 4;
            std::uint8_t* dst = pixels_.data() + (static_cast<std::ptrdiff_t>(p.y + row) * width_ + p.x) * 4;
            // Premultiplied, so filtering never drags the black of transparent texels into the edges.
            for (int col = 0; col < b.width; ++col) {
                const unsigned a = src[col * 4 + 3];
                for (int k = 0; k < 3; ++k) {
                    // Adding 127 rounds to the nearest value instead of down: 201 at alpha 128
                    // becomes 101, where plain division would give 100.
                    dst[col * 4 + k] = static_cast<std::uint8_t>((src[col * 4 + k] * a + 127) / 255);
                }
                dst[col * 4 + 3] = static_cast<std::uint8_t>(a);
            }
        }
        // Half a texel in, so the edge texels are not sampled half from the gutter.
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        // Stored as left, top, right, bottom, the order in which addPolygon() blends from the
        // box's top left to its bottom right. A bitmap 64 wide at x = 8 gets u from 8.5/1024 to
        // 71.5/1024.
        uvs_[*p.name] = {(static_cast<float>(p.x) + 0.5f) / w, (static_cast<float>(p.y) + 0.5f) / h,
                         (static_cast<float>(p.x + b.width) - 0.5f) / w,
                         (static_cast<float>(p.y + b.height) - 0.5f) / h};
    }
    return true;
}

bool SpriteAtlas::uv(std::string_view name, Vector4& out) const {
    auto it = uvs_.find(std::string(name));
    // out is left untouched for an unknown name, so the caller has to check the result.
    if (it == uvs_.end()) {
        return false;
    }
    out = it->second;
    return true;
}

void UiBatcher::begin(Vector2 drawableSize) {
    list_.clear();
    drawable_ = drawableSize;
    const Vector2 screen = Canvas::screenSize();
    // Drawable pixels per screen pixel, for example 2 when an 800 wide screen has a 1600 wide
    // drawable; an empty screen size falls back to 1 rather than dividing by zero. placeOf() reads
    // the screen size again, so it should not change between begin() and the last graphic.
    scale_ = {screen.x > 0 ? drawableSize.x / screen.x : 1.0f,
              screen.y > 0 ? drawableSize.y / screen.y : 1.0f};
}

void UiBatcher::command(std::string_view texture, UiMode mode) {
    // Only the last command can be extended, since joining an earlier one would paint this
    // geometry beneath what came between. Call this before adding indices, because a new command
    // starts at the current end of the index list.
    if (list_.commands.empty() || list_.commands.back().texture != texture ||
        list_.commands.back().mode != mode) {
        UiCommand c;
        c.texture = std::string(texture);
        c.mode = mode;
        c.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
        list_.commands.push_back(std::move(c));
    }
}

UiVertex UiBatcher::vertex(float px, float py, const Place& at) const {
    UiVertex v{};
    if (at.degrees != 0.0f) {
        // Counter-clockwise on the screen, with y pointing down.
        const float a = at.degrees * Mathf::Deg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        const float dx = px - at.pivot.x, dy = py - at.pivot.y;
        // A point 10 to the right of the pivot, turned by 90 degrees, lands 10 above it, which is
        // a smaller y here.
        px = at.pivot.x + dx * c + dy * s;
        py = at.pivot.y - dx * s + dy * c;
    }
    v.x = px;
    v.y = py;
    return v;
}

void UiBatcher::addPolygon(const std::vector<Corner>& polygon, const Place& at, Color color, UiMode mode,
                           Vector4 uv, const float shape[4]) {
    // Checked before command(), so a polygon without area does not open an empty command.
    if (polygon.size() < 3) {
        return;
    }
    command({}, mode);
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    const std::uint32_t packed = PackColor(color);
    for (const Corner& k : polygon) {
        UiVertex v = vertex(at.x + k.fx * at.w, at.y + k.fy * at.h, at);
        v.u = lerp(uv.x, uv.z, k.fx);
        v.v = lerp(uv.y, uv.w, k.fy);
        // Pixel offset from the centre of the whole box, before rotation: -50 to 50 for a box 100
        // wide. It does not depend on the polygon's extent, so a partly filled image keeps the
        // coordinates of the full outline given by shape.
        v.lx = (k.fx - 0.5f) * at.w;
        v.ly = (k.fy - 0.5f) * at.h;
        v.color = packed;
        v.mode = static_cast<float>(mode);
        std::copy_n(shape, 4, v.shape);
        list_.vertices.push_back(v);
    }
    // A fan around the first corner, so five corners give three triangles. Corner 0 must see the
    // entire outline, which is why addImage() puts the centre first for radial fills.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        list_.indices.insert(list_.indices.end(), {base, base + i, base + i + 1});
    }
    // Counted from the command's start rather than added up, so it also covers earlier geometry
    // merged into the same command.
    list_.commands.back().indexCount =
        static_cast<std::uint32_t>(list_.indices.size()) - list_.commands.back().firstIndex;
    ++list_.quads;
}

void UiBatcher::addShape(float x, float y, float w, float h, Color color, float radius, float border) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const Place at{x, y, w, h, 0, {x, y}};
    // Half the size, then the radius, capped at half the shorter side: a 40 by 20 shape asked for
    // radius 30 gets 10. The values are used as drawable pixels, without scale_.
    const float shape[4] = {w * 0.5f, h * 0.5f, std::min(radius, std::min(w, h) * 0.5f), border};
    addPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, at, color, UiMode::RoundedRect, {0, 0, 1, 1}, shape);
}

void UiBatcher::addGlyph(const GlyphQuad& q, const Place& at) {
    command({}, UiMode::Text);
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    // Shear shifts just the y0 edge sideways, which slants the glyph while its y1 edge stays in
    // place.
    const float xs[4] = {q.x0 + q.shear, q.x1 + q.shear, q.x1, q.x0};
    const float ys[4] = {q.y0, q.y0, q.y1, q.y1};
    const float us[4] = {q.u0, q.u1, q.u1, q.u0};
    const float vs[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k = 0; k < 4; ++k) {
        // Glyph corners are already in pixels; they turn about the element's pivot, so a rotated
        // text moves as one piece.
        UiVertex v = vertex(xs[k], ys[k], at);
        v.u = us[k];
        v.v = vs[k];
        v.color = q.color;
        v.mode = static_cast<float>(UiMode::Text);
        list_.vertices.push_back(v);
    }
    list_.indices.insert(list_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list_.commands.back().indexCount =
        static_cast<std::uint32_t>(list_.indices.size()) - list_.commands.back().firstIndex;
    ++list_.quads;
}

Vector2 UiBatcher::addLabel(std::string_view text, TextBox box, float pixelSize, Color color,
                            TextAnchor alignment, bool bold) {
    TextRun run;
    run.text = std::string(text);
    run.color = color;
    // With a run size of 1, pixelSize alone sets the glyph size, as it is passed where addText()
    // passes its units-to-pixels scale.
    run.fontSize = 1;
    run.bold = bold;
    const TextLayout layout = LayoutText(font_, {&run, 1}, box, pixelSize, alignment);
    const Place at{box.x, box.y, box.width, box.height, 0, {box.x, box.y}};
    for (const GlyphQuad& q : layout.quads) {
        addGlyph(q, at);
    }
    return {layout.width, layout.height};
}

UiBatcher::Place UiBatcher::placeOf(const RectTransform& rt) const {
    const Rect r = rt.screenRect();
    const Vector2 screen = Canvas::screenSize();
    Place p{};
    p.x = r.x * scale_.x;
    // Screen rects count y up from the bottom, the list counts down from the top. On a screen 600
    // high, a rect at y 100 with height 50 has its top edge 450 down, which is 900 at scale 2.
    p.y = (screen.y - r.y - r.height) * scale_.y;
    p.w = r.width * scale_.x;
    p.h = r.height * scale_.y;
    float z = rt.transform()->rotation().eulerAngles().z;
    // Brings the angle to the range around zero, so 350 becomes -10 and 359.995 becomes -0.005.
    // The next step can then treat a tiny turn in either direction as none and let vertex() skip
    // the rotation.
    if (z > 180.0f) {
        z -= 360.0f;
    }
    p.degrees = std::fabs(z) < 0.01f ? 0.0f : z;
    // The pivot's y is flipped like the rect: a pivot of (0.5, 0) sits in the middle of the bottom
    // edge.
    p.pivot = {p.x + rt.pivot().x * p.w, p.y + (1.0f - rt.pivot().y) * p.h};
    return p;
}

void UiBatcher::addCanvases(const UiPointer& pointer) {
    for (Graphic* g : Graphic::GraphicsInDrawOrder()) {
        addGraphic(*g, pointer);
    }
}

void UiBatcher::addGraphic(Graphic& g, const UiPointer& pointer) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) {
        return;
    }
    const Place at = placeOf(*rt);
    // Written as negated comparisons so that a not-a-number size is rejected too.
    if (!(at.w > 0.0f) || !(at.h > 0.0f)) {
        return;
    }
    Color color = g.color;
    if (const Selectable* s = controlOf(g)) {
        // Tested in screen pixels with y up, before the conversion to drawable space, and against
        // this graphic's own rect: a slider's handle lights up when the pointer is over the
        // handle, not over the track.
        const bool hovered = pointer.present && rt->screenRect().Contains(pointer.position);
        color = stateTint(color, *s, hovered);
    }
    const float unitsToPixels = rt->screenScale().y * scale_.y;
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
        // The tinted colour is not passed on, because text takes its colours from its runs.
        addText(*text, at, unitsToPixels);
    } else if (const auto* image = dynamic_cast<const Image*>(&g)) {
        if (color.a > 0.001f) {
            addImage(*image, at, color, unitsToPixels);
        }
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
        if (color.a > 0.001f) {
            addRawImage(*raw, at, color);
        }
    }
}

void UiBatcher::addImage(const Image& image, const Place& placed, Color color, float unitsToPixels) {
    Place at = placed;
    UiMode mode = UiMode::RoundedRect;
    Vector4 uv{0, 0, 1, 1};
    float shape[4] = {0, 0, 0, 0};
    const Sprite* sprite = image.sprite.empty() ? nullptr : SpriteLibrary::instance().find(image.sprite);
    // insert() reports true only the first time a name is added, so a missing sprite is logged
    // once and not on each pass.
    if (!image.sprite.empty() && !sprite && warned_.insert(image.sprite).second) {
        Debug::LogWarning("ui: no sprite named \"" + image.sprite + "\"; drawing a plain rectangle");
    }
    if (sprite && sprite->kind == Sprite::Kind::Bitmap) {
        // A bitmap that has no place in the atlas is left out altogether, unlike an unknown sprite
        // name, which draws a plain rectangle.
        if (!atlas_.uv(sprite->name, uv)) {
            return;
        }
        mode = UiMode::Atlas;
        if (image.preserveAspect && sprite->bitmap->height > 0 && at.h > 0) {
            const float aspect =
                static_cast<float>(sprite->bitmap->width) / static_cast<float>(sprite->bitmap->height);
            // The largest size of the bitmap's proportions that fits, centred in the box: a square
            // bitmap in a 200 by 100 box becomes 100 by 100 and moves 50 to the right. The pivot
            // is left alone, so rotation still turns about the element's own pivot.
            const float w = std::min(at.w, at.h * aspect);
            const float h = w / aspect;
            at.x += (at.w - w) * 0.5f;
            at.y += (at.h - h) * 0.5f;
            at.w = w;
            at.h = h;
        }
    } else if (sprite) {
        mode = sprite->shape.form == SpriteShape::Form::Ellipse ? UiMode::Ellipse : UiMode::RoundedRect;
        const float halfMin = std::min(at.w, at.h) * 0.5f;
        // A negative radius asks for the roundest shape the box allows. Others are in canvas
        // units: 8 at a scale of 2 gives 16 pixels, or less when half the shorter side is smaller.
        const float radius =
            sprite->shape.radius < 0 ? halfMin : std::min(sprite->shape.radius * unitsToPixels, halfMin);
        shape[2] = radius;
        shape[3] = sprite->shape.border * unitsToPixels;
    }
    // Set after the aspect fit, which may have shrunk the box.
    shape[0] = at.w * 0.5f;
    shape[1] = at.h * 0.5f;

    // The part of the element shown, as a polygon in its 0 … 1 space with y up (then turned to y down).
    std::vector<Vector2> up;
    const float amount = image.type == Image::Type::Filled ? image.fillAmount() : 1.0f;
    if (!(amount > 0.0f)) {
        return;
    }
    // A full image is a plain quad whatever the method. A full radial sweep would otherwise end on
    // the ray it started from.
    if (amount >= 1.0f) {
        up = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    } else if (image.fillMethod == Image::FillMethod::Horizontal) {
        // Origin 1 fills from the right: an amount of 0.25 then covers 0.75 to 1, and 0 to 0.25
        // for other origins.
        const float a = image.fillOrigin == 1 ? 1.0f - amount : 0.0f,
                    b = image.fillOrigin == 1 ? 1.0f : amount;
        up = {{a, 1}, {b, 1}, {b, 0}, {a, 0}};
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        const float a = image.fillOrigin == 1 ? 1.0f - amount : 0.0f,
                    b = image.fillOrigin == 1 ? 1.0f : amount;
        up = {{0, b}, {1, b}, {1, a}, {0, a}};
    } else {
        // Radial: a centre, a start angle and a sweep, then the square's edge between the two rays.
        Vector2 centre{0.5f, 0.5f};
        float low = 0, sweep = 360;
        // Wraps any integer into 0 to 3, negative ones included, so the tables below are not read
        // out of bounds: -1 becomes 3.
        const int origin = ((image.fillOrigin % 4) + 4) % 4;
        if (image.fillMethod == Image::FillMethod::Radial90) {
            static constexpr Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // BL, TL, TR, BR
            // The lowest angle of the range that lies inside the square as seen from that centre.
            // From the bottom left it is 0 to 90, from the top left 270 to 360.
            static constexpr float kLow[4] = {0, 270, 180, 90};
            centre = kCorners[origin];
            low = kLow[origin];
            sweep = 90;
        } else if (image.fillMethod == Image::FillMethod::Radial180) {
            static constexpr Vector2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // B, L, T, R
            static constexpr float kLow[4] = {0, 270, 180, 90};
            centre = kEdges[origin];
            low = kLow[origin];
            sweep = 180;
        } else {
            static constexpr float kStart[4] = {90, 0, 270, 180};  // top, right, bottom, left
            low = kStart[origin];
        }
        float start, delta;
        if (image.fillMethod == Image::FillMethod::Radial360) {
            start = low;
            delta = (image.fillClockwise ? -1.0f : 1.0f) * sweep * amount;
        } else {
            // Clockwise fills start at the top of the range and run down. From the bottom left at
            // half, start is 90 and delta -45, which gives the triangle (0, 0), (0, 1), (1, 1).
            start = image.fillClockwise ? low + sweep : low;
            delta = (image.fillClockwise ? -1.0f : 1.0f) * sweep * amount;
        }
        up.push_back(centre);
        up.push_back(exitPoint(centre, start));
        // Corners passed on the way, in order.
        struct Passed {
            float progress;
            Vector2 p;
        };
        std::vector<Passed> passed;
        for (Vector2 k : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
            // For a quarter fill the centre is itself a corner, and there is no direction from it
            // to itself.
            if ((k - centre).magnitude() < 1e-5f) {
                continue;
            }
            float a = std::atan2(k.y - centre.y, k.x - centre.x) * Mathf::Rad2Deg;
            float progress = delta >= 0 ? a - start : start - a;
            // Degrees travelled from the start to this corner, brought into 0 to 360. The second
            // fmod is needed because the first keeps the sign: -45 becomes 315.
            progress = std::fmod(std::fmod(progress, 360.0f) + 360.0f, 360.0f);
            // Corners lying on either bounding ray are left out, since exitPoint() supplies those
            // points already. A clockwise full-circle fill at half from the top passes (1, 1) at
            // 45 and (1, 0) at 135, so the outline is centre, (0.5, 1), (1, 1), (1, 0), (0.5, 0).
            if (progress > 1e-4f && progress < std::fabs(delta) - 1e-4f) {
                passed.push_back({progress, k});
            }
        }
        std::sort(passed.begin(), passed.end(),
                  [](const Passed& a, const Passed& b) { return a.progress < b.progress; });
        for (const Passed& p : passed) {
            up.push_back(p.p);
        }
        up.push_back(exitPoint(centre, start + delta));
    }
    std::vector<Corner> polygon;
    for (Vector2 p : up) {
        polygon.push_back({p.x, 1.0f - p.y});
    }
    addPolygon(polygon, at, color, mode, uv, shape);
}

void UiBatcher::addRawImage(const RawImage& image, const Place& at, Color color) {
    const Rect r = image.uvRect;
    // Texture rows are stored top first; uvRect counts from the bottom.
    const Vector4 uv{r.x, 1.0f - (r.y + r.height), r.x + r.width, 1.0f - r.y};
    const float shape[4] = {at.w * 0.5f, at.h * 0.5f, 0, 0};
    // Without a texture name it is a plain coloured rectangle, which can share a command with
    // neighbouring shapes.
    if (image.texture.empty()) {
        addPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, at, color, UiMode::RoundedRect, uv, shape);
        return;
    }
    // A command of its own, named by its texture.
    UiCommand c;
    // Bypasses command(), so two raw images in a row stay separate even with the same texture.
    // That is why the index count below can be a fixed 6.
    c.texture = image.texture;
    c.mode = UiMode::Texture;
    c.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
    list_.commands.push_back(c);
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    const Corner corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Corner& k : corners) {
        UiVertex v = vertex(at.x + k.fx * at.w, at.y + k.fy * at.h, at);
        v.u = lerp(uv.x, uv.z, k.fx);
        v.v = lerp(uv.y, uv.w, k.fy);
        v.color = PackColor(color);
        v.mode = static_cast<float>(UiMode::Texture);
        list_.vertices.push_back(v);
    }
    list_.indices.insert(list_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list_.commands.back().indexCount = 6;
    ++list_.quads;
}

void UiBatcher::addText(const Text& text, const Place& at, float unitsToPixels) {
    const std::vector<TextRun> runs = text.runs();
    if (runs.empty()) {
        return;
    }
    // Text is laid out in the unrotated box; addGlyph() applies the turn to the finished quads.
    const TextBox box{at.x, at.y, at.w, at.h};
    const TextLayout layout = LayoutText(font_, runs, box, unitsToPixels, text.alignment, text.lineSpacing);
    for (const GlyphQuad& q : layout.quads) {
        // Alpha is the top byte of the packed colour, so fully transparent glyphs add no geometry.
        // The check is per glyph because runs can differ in colour.
        if (((q.color >> 24) & 0xff) != 0) {
            addGlyph(q, at);
        }
    }
}
