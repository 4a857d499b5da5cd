/*
 * Keeps sprites by name, as shapes, bitmaps or aliases of other names, and paints new bitmaps in
 * software. find() follows aliases to a shape or bitmap and caches the answer in resolved_, which
 * each successful registration clears. SpritePainter works apart from the library: its drawing
 * calls move their geometry through the current transform and hand paint() a signed distance
 * function, which is blended into a float RGBA canvas in call order. finish() turns that canvas
 * into a bitmap of the layout addBitmap() accepts.
 */
#include "engine/render/sprite_library.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

SpriteLibrary& SpriteLibrary::instance() {
    static SpriteLibrary library = [] {
        SpriteLibrary lib;
        // Registration must go through the reference passed in: calling instance() from inside it
        // would re-enter the static's initialisation, which is undefined behaviour.
        BuiltInSprites::registerAll(lib);
        return lib;
    }();
    return library;
}

// A name holds a shape or a bitmap, not both, so the other kind is dropped, and before the move
// that may empty name. Clearing resolved_ invalidates the pointers find() has returned.
void SpriteLibrary::addShape(std::string name, SpriteShape shape) {
    bitmaps_.erase(name);
    shapes_[std::move(name)] = shape;
    resolved_.clear();
}

void SpriteLibrary::addBitmap(std::string name, SpriteBitmap bitmap) {
    const auto expected =
        static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > 1024 || bitmap.height > 1024 ||
        bitmap.rgba.size() != expected) {
        Debug::LogWarning("sprites: bitmap \"" + name + "\" refused: it needs 1 to 1024 pixels a side and " +
                          "four bytes a pixel");
        return;
    }
    shapes_.erase(name);
    bitmaps_[std::move(name)] = std::move(bitmap);
    resolved_.clear();
    // Rises with each accepted bitmap, including one that replaces another under the same name.
    ++bitmapVersion_;
}

// Walks the existing chain from target and refuses if it reaches name. With a -> b stored,
// alias("b", "a") goes from a to b and stops there. The walk ends because stored aliases never
// form a loop. The target need not exist yet.
bool SpriteLibrary::alias(std::string name, std::string target) {
    for (std::string t = target; !t.empty();) {
        if (t == name) {
            Debug::LogWarning("sprites: alias \"" + name + "\" -> \"" + target +
                              "\" would make a loop; refused");
            return false;
        }
        auto it = aliases_.find(t);
        t = it == aliases_.end() ? std::string() : it->second;
    }
    aliases_[std::move(name)] = std::move(target);
    resolved_.clear();
    return true;
}

// Aliases are looked up before shapes and bitmaps, so an alias hides a sprite of the same name.
// The cache key is the name asked for, while Sprite::name is the one at the end of the chain.
// Failures are not cached, so a missing name is searched again on each call. After 16 hops the
// name reached so far is used as it is.
const Sprite* SpriteLibrary::find(std::string_view name) const {
    if (auto it = resolved_.find(name); it != resolved_.end()) {
        return &it->second;
    }
    std::string_view n = name;
    for (int hops = 0; hops < 16; ++hops) {
        auto a = aliases_.find(n);
        if (a == aliases_.end()) {
            break;
        }
        n = a->second;
    }
    Sprite s;
    s.name = std::string(n);
    if (auto sh = shapes_.find(n); sh != shapes_.end()) {
        s.kind = Sprite::Kind::Shape;
        s.shape = sh->second;
    } else if (auto b = bitmaps_.find(n); b != bitmaps_.end()) {
        s.kind = Sprite::Kind::Bitmap;
        s.bitmap = &b->second;
    } else {
        return nullptr;
    }
    return &resolved_.emplace(std::string(name), std::move(s)).first->second;
}

// Grouped as shapes, bitmaps, then aliases; a name that is both an alias and a sprite appears
// twice.
std::vector<std::string> SpriteLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : shapes_) {
        out.push_back(n);
    }
    for (const auto& [n, b] : bitmaps_) {
        out.push_back(n);
    }
    for (const auto& [n, t] : aliases_) {
        out.push_back(n);
    }
    return out;
}

// --- painter ---------------------------------------------------------------------------------------------

namespace {

Vector2 rotate(Vector2 p, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    const float bb = Vector2::Dot(ba, ba);
    // When both ends coincide this falls back to the distance from a, so a capsule of no length is
    // drawn as a disc.
    const float h = bb > 0 ? Mathf::Clamp01(Vector2::Dot(pa, ba) / bb) : 0.0f;
    return (pa - ba * h).magnitude();
}

}  // namespace

SpritePainter::SpritePainter(int size) : size_(std::max(size, 1)) {
    rgba_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_) * 4, 0.0f);
}

// Applies to later drawing calls only: points turn about pivot, then move by shift. Sizes are not
// scaled.
void SpritePainter::setTransform(float degrees, Vector2 pivot, Vector2 shift) {
    angle_ = degrees;
    pivot_ = pivot;
    shift_ = shift;
}

Vector2 SpritePainter::apply(Vector2 p) const {
    return rotate(p - pivot_, angle_) + pivot_ + shift_;
}

// Coordinates run from 0 to 1 across the canvas, and sdf is negative inside the shape. Multiplying
// by s turns distance into pixels, so coverage is 0.5 on the edge, 1 from half a pixel inside and
// 0 from half a pixel outside. The bounds only limit the work, with two spare pixels for the soft
// edge; they must enclose the shape or it gets cut off.
template <typename Sdf>
void SpritePainter::paint(float minX, float minY, float maxX, float maxY, Color color, Sdf&& sdf) {
    const float s = static_cast<float>(size_);
    const int x0 = std::max(0, static_cast<int>(std::floor(minX * s)) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY * s)) - 2);
    const int x1 = std::min(size_ - 1, static_cast<int>(std::ceil(maxX * s)) + 2);
    const int y1 = std::min(size_ - 1, static_cast<int>(std::ceil(maxY * s)) + 2);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p{(static_cast<float>(x) + 0.5f) / s, (static_cast<float>(y) + 0.5f) / s};
            const float cover = Mathf::Clamp01(0.5f - sdf(p) * s);
            if (cover <= 0.0f) {
                continue;
            }
            float* d = &rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
                               static_cast<std::size_t>(x)) *
                              4];
            if (erase_) {
                // Erasing scales alpha alone; the colour argument plays no part.
                d[3] *= 1.0f - cover;
                continue;
            }
            const float a = color.a * cover;
            const float outA = a + d[3] * (1.0f - a);
            if (outA > 0.0f) {
                // Colours are stored unmultiplied, so both layers are weighted by alpha and
                // divided by the result. Alpha 0.5 over 0.5 gives 0.75.
                d[0] = (color.r * a + d[0] * d[3] * (1.0f - a)) / outA;
                d[1] = (color.g * a + d[1] * d[3] * (1.0f - a)) / outA;
                d[2] = (color.b * a + d[2] * d[3] * (1.0f - a)) / outA;
            }
            d[3] = outA;
        }
    }
}

void SpritePainter::circle(Vector2 c, float r, Color color) {
    c = apply(c);
    paint(c.x - r, c.y - r, c.x + r, c.y + r, color, [&](Vector2 p) { return (p - c).magnitude() - r; });
}

void SpritePainter::ellipse(Vector2 c, Vector2 radii, float degrees, Color color) {
    c = apply(c);
    const float angle = degrees + angle_;
    const float reach = std::max(radii.x, radii.y);
    paint(c.x - reach, c.y - reach, c.x + reach, c.y + reach, color, [&](Vector2 p) {
        const Vector2 q = rotate(p - c, -angle);
        const float k0 = Vector2{q.x / radii.x, q.y / radii.y}.magnitude();
        const float k1 = Vector2{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)}.magnitude();
        // An estimate of the distance that is exactly zero on the outline. At the centre k1 is 0,
        // so the smaller radius stands in.
        return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
    });
}

void SpritePainter::ring(Vector2 c, float r, float thickness, Color color) {
    c = apply(c);
    // The band is centred on r and extends half the thickness to each side, so this reach is more
    // than enough.
    const float reach = r + thickness;
    paint(c.x - reach, c.y - reach, c.x + reach, c.y + reach, color,
          [&](Vector2 p) { return std::fabs((p - c).magnitude() - r) - thickness * 0.5f; });
}

void SpritePainter::roundedBox(Vector2 c, Vector2 half, float radius, float degrees, Color color) {
    c = apply(c);
    const float angle = degrees + angle_;
    // The half diagonal encloses the box at any rotation.
    const float reach = half.magnitude();
    // A radius above the shorter half side would turn the inner box inside out: half sides 0.3 and
    // 0.1 limit it to 0.1.
    radius = std::min({radius, half.x, half.y});
    paint(c.x - reach, c.y - reach, c.x + reach, c.y + reach, color, [&](Vector2 p) {
        const Vector2 q0 = rotate(p - c, -angle);
        const Vector2 q{std::fabs(q0.x) - half.x + radius, std::fabs(q0.y) - half.y + radius};
        const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
    });
}

void SpritePainter::capsule(Vector2 a, Vector2 b, float r, Color color) {
    a = apply(a);
    b = apply(b);
    paint(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
          color, [&](Vector2 p) { return segmentDistance(p, a, b) - r; });
}

void SpritePainter::polygon(const std::vector<Vector2>& points, Color color) {
    if (points.size() < 3) {
        return;
    }
    std::vector<Vector2> v;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vector2 p : points) {
        v.push_back(apply(p));
        minX = std::min(minX, v.back().x);
        minY = std::min(minY, v.back().y);
        maxX = std::max(maxX, v.back().x);
        maxY = std::max(maxY, v.back().y);
    }
    paint(minX, minY, maxX, maxY, color, [&](Vector2 p) {
        float d = Vector2::Dot(p - v[0], p - v[0]);
        float sign = 1.0f;
        // j trails i and starts at the last point, so the closing edge is included. Distances stay
        // squared until the end. Each edge crossed by a horizontal ray flips the sign, which makes
        // overlaps follow the even-odd rule.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vector2 e = v[j] - v[i];
            const Vector2 w = p - v[i];
            const Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
            d = std::min(d, Vector2::Dot(b, b));
            // One end is tested with >= and the other with <, so a vertex shared by two edges is
            // not counted twice.
            const bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
            if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) {
                sign = -sign;
            }
        }
        return sign * std::sqrt(d);
    });
}

void SpritePainter::arc(Vector2 c, float r, float thickness, float a0, float a1, Color color) {
    c = apply(c);
    a0 += angle_;
    a1 += angle_;
    const float reach = r + thickness;
    const Vector2 e0 = c + Vector2{std::cos(a0 * Mathf::Deg2Rad), std::sin(a0 * Mathf::Deg2Rad)} * r;
    const Vector2 e1 = c + Vector2{std::cos(a1 * Mathf::Deg2Rad), std::sin(a1 * Mathf::Deg2Rad)} * r;
    paint(c.x - reach, c.y - reach, c.x + reach, c.y + reach, color, [&](Vector2 p) {
        const Vector2 q = p - c;
        float a = std::atan2(q.y, q.x) * Mathf::Rad2Deg;
        // atan2 gives -180 to 180, so the angle is raised by full turns to reach a0. For an arc
        // from 300 to 400, a direction of 30 becomes 390 and lies inside. a0 must not exceed a1.
        while (a < a0) {
            a += 360.0f;
        }
        if (a <= a1) {
            return std::fabs(q.magnitude() - r) - thickness * 0.5f;
        }
        // Beyond the sweep the nearer end point counts, which rounds the ends.
        return std::min((p - e0).magnitude(), (p - e1).magnitude()) - thickness * 0.5f;
    });
}

void SpritePainter::outline(float width, Color color) {
    const int n = size_;
    const float radius = width * static_cast<float>(n);
    const int reach = static_cast<int>(std::ceil(radius + 0.5f));
    // Kept apart from rgba_ so that the search reads only the original alpha and the outline does
    // not feed on itself.
    std::vector<float> grown(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float best = 0.0f;
            for (int dy = -reach; dy <= reach; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= n) {
                    continue;
                }
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= n) {
                        continue;
                    }
                    const float a = rgba_[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(n) +
                                           static_cast<std::size_t>(xx)) *
                                              4 +
                                          3];
                    if (a <= best) {
                        continue;
                    }
                    const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    best = std::max(best, a * Mathf::Clamp01(radius + 0.5f - dist));
                }
            }
            grown[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] =
                best;
        }
    }
    for (std::size_t i = 0; i < grown.size(); ++i) {
        float* d = &rgba_[i * 4];
        const float under = grown[i] * color.a;
        const float outA = d[3] + under * (1.0f - d[3]);
        if (outA > 0.0f) {
            for (int k = 0; k < 3; ++k) {
                const float oc = k == 0 ? color.r : k == 1 ? color.g : color.b;
                d[k] = (d[k] * d[3] + oc * under * (1.0f - d[3])) / outA;
            }
        }
        d[3] = outA;
    }
}

SpriteBitmap SpritePainter::finish() const {
    SpriteBitmap b;
    b.width = b.height = size_;
    b.rgba.resize(rgba_.size());
    for (std::size_t i = 0; i < rgba_.size(); ++i) {
        // Rounds instead of truncating, so 0.5 becomes 128.
        b.rgba[i] = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(rgba_[i]) * 255.0f));
    }
    return b;
}
