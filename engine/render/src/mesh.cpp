/*
 * Builds indexed triangle meshes out of simple parts, with the bounds and packed colours that go
 * with them. The shape methods lay out a part in local space and end in MeshBuilder::add, which
 * applies the current placement, colour and faceting and appends the result to the mesh. Those
 * settings must therefore be made before the shape they are meant for, and they hold until set
 * again. Parts are wound counter-clockwise seen from outside, and faceting derives its normals
 * from that order.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/log.h"

namespace {

// Keeps the highest index at 65534, within the 16-bit index type.
constexpr std::size_t kMaxVertices = 65535;

// Clamping first makes bright colours saturate instead of wrapping. Rounds to nearest: 0.5 becomes
// 127.5, then 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

// A vector too short to divide by gives the fallback, so collapsed triangles and zero scales do
// not put NaN in the mesh. The fallback must be of unit length itself.
Vector3 safeNormalized(Vector3 v, Vector3 fallback = Vector3::up()) {
    const float m = v.magnitude();
    return m > 1e-12f ? v / m : fallback;
}

Vector3 column(const Matrix4x4& m, int c) {
    return {m(0, c), m(1, c), m(2, c)};
}

}  // namespace

void Bounds::add(Vector3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// An empty box encloses nothing, so its min and max must not be taken for points. For any other
// box the two extreme corners are enough.
void Bounds::add(const Bounds& b) {
    if (!b.empty()) {
        add(b.min);
        add(b.max);
    }
}

Bounds Bounds::transformed(const Matrix4x4& m) const {
    // Returned as it is, so that empty stays empty instead of being run through the matrix.
    if (empty()) {
        return *this;
    }
    // Centre moved, extents through the absolute matrix: exact for the box's own corners' hull.
    const Vector3 c = m.MultiplyPoint3x4(center());
    const Vector3 e = extents();
    // Half sizes along the world axes. Absolute values keep terms of opposite sign from cancelling
    // and r from going negative under mirroring. A quarter turn about y takes half sizes (1, 2, 3)
    // to (3, 2, 1).
    Vector3 r;
    r.x = std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z;
    r.y = std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z;
    r.z = std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z;
    Bounds out;
    out.min = c - r;
    out.max = c + r;
    return out;
}

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a. Opaque red packs to 0xFF0000FF.
std::uint32_t PackColor(Color c) {
    return static_cast<std::uint32_t>(toByte(c.r)) | static_cast<std::uint32_t>(toByte(c.g)) << 8 |
           static_cast<std::uint32_t>(toByte(c.b)) << 16 | static_cast<std::uint32_t>(toByte(c.a)) << 24;
}

// Undoes PackColor up to rounding: 0.5 was stored as 128 and comes back as about 0.502.
Color UnpackColor(std::uint32_t rgba) {
    return {static_cast<float>(rgba & 0xff) / 255.0f, static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 24) & 0xff) / 255.0f};
}

// The alpha of c is dropped and its byte carries the tint, which the lit vertex shader reads as
// how far the instance colour shows: 0 not at all, 1 fully. Parts already added keep their colour.
MeshBuilder& MeshBuilder::color(Color c, float tint) {
    color_ = PackColor({c.r, c.g, c.b, tint});
    return *this;
}

// Replaces the placement rather than multiplying onto it. place() writes the same member, so the
// later of the two calls counts.
MeshBuilder& MeshBuilder::transform(const Matrix4x4& m) {
    transform_ = m;
    return *this;
}

MeshBuilder& MeshBuilder::place(Vector3 position, Vector3 scale, Vector3 euler) {
    transform_ = Matrix4x4::TRS(position, Quaternion::Euler(euler), scale);
    return *this;
}

MeshBuilder& MeshBuilder::faceted(bool on) {
    faceted_ = on;
    return *this;
}

// Takes the part by value because it is reworked in place: vertices are placed, then winding is
// mended, then faces are split, then the part is appended. The order matters, as flat normals are
// computed from the final positions and winding. keepColors leaves the part's own vertex colours
// alone.
void MeshBuilder::add(Raw raw, bool keepColors) {
    // Normals go through the cofactor matrix, which stays right under non-uniform scale.
    const Vector3 c0 = column(transform_, 0), c1 = column(transform_, 1), c2 = column(transform_, 2);
    const Vector3 n0 = Vector3::Cross(c1, c2), n1 = Vector3::Cross(c2, c0), n2 = Vector3::Cross(c0, c1);
    // A mirroring placement turns the cofactors inside out and the winding with them: undo both.
    const bool mirrored = Vector3::Dot(c0, n0) < 0.0f;
    // For scale (-1, 1, 1) the cofactor of the y axis comes out as (0, -1, 0), so an upward normal
    // would point down; the factor -1 turns it up again.
    const float outward = mirrored ? -1.0f : 1.0f;
    for (MeshVertex& v : raw.vertices) {
        v.position = transform_.MultiplyPoint3x4(v.position);
        v.normal = safeNormalized((n0 * v.normal.x + n1 * v.normal.y + n2 * v.normal.z) * outward);
        if (!keepColors) {
            v.color = color_;
        }
    }
    // Swapping two corners turns a triangle round. It has to happen before the faceting below,
    // whose cross product would otherwise point inwards.
    if (mirrored) {
        for (std::size_t i = 0; i + 2 < raw.indices.size(); i += 3) {
            std::swap(raw.indices[i + 1], raw.indices[i + 2]);
        }
    }
    // Flat shading needs a separate normal per face, so triangles stop sharing vertices: a box
    // grows from 24 vertices to 36. Colours and uvs are carried over from the old corners.
    if (faceted_) {
        Raw flat;
        flat.vertices.reserve(raw.indices.size());
        for (std::size_t i = 0; i + 2 < raw.indices.size(); i += 3) {
            MeshVertex a = raw.vertices[raw.indices[i]];
            MeshVertex b = raw.vertices[raw.indices[i + 1]];
            MeshVertex c = raw.vertices[raw.indices[i + 2]];
            // A triangle without area has no direction of its own and keeps its first corner's
            // normal.
            const Vector3 n =
                safeNormalized(Vector3::Cross(b.position - a.position, c.position - a.position), a.normal);
            a.normal = b.normal = c.normal = n;
            for (const MeshVertex& v : {a, b, c}) {
                flat.indices.push_back(static_cast<std::uint16_t>(flat.vertices.size()));
                flat.vertices.push_back(v);
            }
        }
        raw = std::move(flat);
    }
    // Checked after faceting, which changes the vertex count. The part is dropped whole and the
    // mesh stays as it was, so earlier parts remain valid.
    if (mesh_.vertices.size() + raw.vertices.size() > kMaxVertices) {
        Debug::LogError("mesh builder: more than 65535 vertices in one mesh; the extra part is left out");
        return;
    }
    const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
    for (const MeshVertex& v : raw.vertices) {
        mesh_.vertices.push_back(v);
        mesh_.bounds.add(v.position);
    }
    // A part's indices start from 0, so they are moved past the vertices already in the mesh.
    for (std::uint16_t i : raw.indices) {
        mesh_.indices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

// A unit cube about the origin. Faces have four vertices of their own, so edges stay sharp and the
// full uv square fits on each side.
void MeshBuilder::box() {
    Raw r;
    struct Face {
        Vector3 n, u, v;
    };
    // In each row u x v equals n; that makes the corner order below counter-clockwise from
    // outside. A new row must keep to it.
    static constexpr std::array<Face, 6> kFaces{{
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    }};
    for (const Face& f : kFaces) {
        const auto base = static_cast<std::uint16_t>(r.vertices.size());
        const Vector3 c = f.n * 0.5f;
        const std::array<Vector2, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        for (Vector2 k : corners) {
            MeshVertex v;
            v.position = c + f.u * (k.x - 0.5f) + f.v * (k.y - 0.5f);
            v.normal = f.n;
            v.uv = k;
            r.vertices.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            r.indices.push_back(static_cast<std::uint16_t>(base + i));
        }
    }
    add(std::move(r));
}

// Turns a profile of (radius, height) points about the y axis. The profile must run from bottom to
// top: run downwards, both normals and winding would face inwards. Fewer than two points or three
// segments add nothing, which also keeps n - 1 below from being zero.
void MeshBuilder::lathe(std::span<const Vector2> profile, int segments) {
    if (profile.size() < 2 || segments < 3) {
        return;
    }
    Raw r;
    const int n = static_cast<int>(profile.size());
    // Normals from the profile's slope, per ring (averaged between neighbouring spans).
    std::vector<Vector2> slopeNormals(profile.size());
    for (int i = 0; i < n; ++i) {
        const Vector2 a = profile[static_cast<std::size_t>(std::max(i - 1, 0))];
        const Vector2 b = profile[static_cast<std::size_t>(std::min(i + 1, n - 1))];
        Vector2 t{b.x - a.x, b.y - a.y};
        // The tangent turned a quarter to the right. For the cone's side the tangent (-0.5, 1)
        // gives (1, 0.5): outwards and slightly up.
        Vector2 nn{t.y, -t.x};
        const float m = nn.magnitude();
        slopeNormals[static_cast<std::size_t>(i)] = m > 1e-9f ? nn / m : Vector2{1, 0};
    }
    for (int i = 0; i < n; ++i) {
        const Vector2 p = profile[static_cast<std::size_t>(i)];
        const Vector2 sn = slopeNormals[static_cast<std::size_t>(i)];
        // Runs one step past the last segment, so the seam has two vertices at the same place,
        // with u = 0 and u = 1. Sharing one would squeeze the whole texture backwards into the
        // last segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            MeshVertex v;
            v.position = {p.x * ca, p.y, p.x * sa};
            v.normal = safeNormalized({sn.x * ca, sn.y, sn.x * sa});
            v.uv = {static_cast<float>(s) / static_cast<float>(segments),
                    static_cast<float>(i) / static_cast<float>(n - 1)};
            r.vertices.push_back(v);
        }
    }
    const int stride = segments + 1;
    // Each cell is two triangles. The first has its edge a-b on the lower ring, the second its
    // edge c-d on the upper one; where that ring has radius 0 the edge shrinks to a point, so the
    // triangle is left out.
    for (int i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(i * stride + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + stride);
            const auto d = static_cast<std::uint16_t>(c + 1);
            // Seen from outside, counter-clockwise: up the profile, then round.
            if (profile[static_cast<std::size_t>(i)].x > 0.0f) {
                r.indices.insert(r.indices.end(), {a, c, b});
            }
            if (profile[static_cast<std::size_t>(i + 1)].x > 0.0f) {
                r.indices.insert(r.indices.end(), {b, c, d});
            }
        }
    }
    add(std::move(r));
}

// Diameter 1 and height 1 about the origin. Caps are separate parts with their own vertices, so
// the rim keeps a sharp edge between vertical and horizontal normals.
void MeshBuilder::cylinder(int segments, bool capTop, bool capBottom) {
    const std::array<Vector2, 2> side{{{0.5f, -0.5f}, {0.5f, 0.5f}}};
    // Straight sides: the lathe's slope normals are horizontal already.
    lathe(side, segments);
    std::vector<Vector2> disc;
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        // The minus sign makes the points run counter-clockwise seen from above, so the top fan
        // uses them in order and the bottom fan reversed.
        disc.push_back({0.5f * std::cos(a), -0.5f * std::sin(a)});
    }
    if (capTop || capBottom) {
        for (int top = 0; top < 2; ++top) {
            if ((top && !capTop) || (!top && !capBottom)) {
                continue;
            }
            Raw r;
            const float y = top ? 0.5f : -0.5f;
            for (Vector2 p : disc) {
                MeshVertex v;
                v.position = {p.x, y, p.y};
                v.normal = {0, top ? 1.0f : -1.0f, 0};
                v.uv = {p.x + 0.5f, p.y + 0.5f};
                r.vertices.push_back(v);
            }
            for (int s = 1; s + 1 < segments; ++s) {
                const auto i0 = static_cast<std::uint16_t>(0);
                const auto i1 = static_cast<std::uint16_t>(s);
                const auto i2 = static_cast<std::uint16_t>(s + 1);
                if (top) {
                    r.indices.insert(r.indices.end(), {i0, i1, i2});
                } else {
                    r.indices.insert(r.indices.end(), {i0, i2, i1});
                }
            }
            add(std::move(r));
        }
    }
}

// The same size as the cylinder, with its point at y = 0.5. The base points run the other way
// round from the cylinder's disc, so this fan faces down without reversing.
void MeshBuilder::cone(int segments, bool capBottom) {
    const std::array<Vector2, 2> side{{{0.5f, -0.5f}, {0.0f, 0.5f}}};
    lathe(side, segments);
    if (capBottom) {
        Raw r;
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            MeshVertex v;
            v.position = {0.5f * std::cos(a), -0.5f, 0.5f * std::sin(a)};
            v.normal = {0, -1, 0};
            v.uv = {v.position.x + 0.5f, v.position.z + 0.5f};
            r.vertices.push_back(v);
        }
        for (int s = 1; s + 1 < segments; ++s) {
            r.indices.insert(r.indices.end(),
                             {0, static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(s + 1)});
        }
        add(std::move(r));
    }
}

// A lathe of a half circle of radius 0.5; at least two rings, so that there is an equator between
// the poles.
void MeshBuilder::sphere(int segments, int rings) {
    rings = std::max(rings, 2);
    std::vector<Vector2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = -Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(rings);
        // The poles are set to exactly 0, since the cosine may miss it by a rounding error and
        // lathe() would then keep triangles with no area there.
        const float radius = i == 0 || i == rings ? 0.0f : 0.5f * std::cos(a);
        profile.push_back({radius, 0.5f * std::sin(a)});
    }
    lathe(profile, segments);
}

// Polygon points are (x, z), and y0 must lie below y1 for the faces to point outwards. An edge
// from (0.5, -0.5) to (0.5, 0.5) gets the normal (1, 0, 0), which fixes the direction the outline
// has to run. Fewer than three points add nothing.
void MeshBuilder::prism(std::span<const Vector2> polygon, float y0, float y1) {
    const int n = static_cast<int>(polygon.size());
    if (n < 3) {
        return;
    }
    Raw sides;
    // Carried from edge to edge, so u measures the distance walked round the outline and a texture
    // is not stretched on long sides.
    float perimeter = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Vector2 a = polygon[static_cast<std::size_t>(i)];
        const Vector2 b = polygon[static_cast<std::size_t>((i + 1) % n)];
        const float len = (b - a).magnitude();
        const Vector3 normal = safeNormalized({b.y - a.y, 0, -(b.x - a.x)});
        const auto base = static_cast<std::uint16_t>(sides.vertices.size());
        const std::array<Vector3, 4> corners{
            {{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}}};
        const std::array<Vector2, 4> uvs{
            {{perimeter, 0}, {perimeter + len, 0}, {perimeter + len, 1}, {perimeter, 1}}};
        for (int k = 0; k < 4; ++k) {
            MeshVertex v;
            v.position = corners[static_cast<std::size_t>(k)];
            v.normal = normal;
            v.uv = uvs[static_cast<std::size_t>(k)];
            sides.vertices.push_back(v);
        }
        perimeter += len;
        // Counter-clockwise seen from above means the outside is to the right of each edge.
        sides.indices.insert(
            sides.indices.end(),
            {base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1), base,
             static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)});
    }
    add(std::move(sides));
    for (int top = 0; top < 2; ++top) {
        Raw cap;
        // A fan from the centroid, so star-shaped outlines (a lugged tyre) cap cleanly too.
        Vector2 centroid;
        for (Vector2 p : polygon) {
            centroid = centroid + p / static_cast<float>(n);
        }
        MeshVertex mid;
        mid.position = {centroid.x, top ? y1 : y0, centroid.y};
        mid.normal = {0, top ? 1.0f : -1.0f, 0};
        mid.uv = {centroid.x + 0.5f, centroid.y + 0.5f};
        cap.vertices.push_back(mid);
        for (Vector2 p : polygon) {
            MeshVertex v = mid;
            v.position = {p.x, mid.position.y, p.y};
            v.uv = {p.x + 0.5f, p.y + 0.5f};
            cap.vertices.push_back(v);
        }
        // Vertex 0 is the centroid, so outline points are shifted by one; the modulo joins the
        // last point back to the first.
        for (int i = 0; i < n; ++i) {
            const auto b = static_cast<std::uint16_t>(1 + i);
            const auto c = static_cast<std::uint16_t>(1 + (i + 1) % n);
            if (top) {
                cap.indices.insert(cap.indices.end(), {0, c, b});
            } else {
                cap.indices.insert(cap.indices.end(), {0, b, c});
            }
        }
        add(std::move(cap));
    }
}

// Starts from an icosahedron of 20 faces. A subdivision splits each face into four and pushes the
// new points out to the sphere: 20, 80, 320 faces.
void MeshBuilder::blob(int subdivisions, float jitter, std::uint32_t seed) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> pts{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Vector3& p : pts) {
        p = p.normalized();
    }
    for (int s = 0; s < subdivisions; ++s) {
        // Remembers the midpoint of an edge under its sorted ends, so the two faces beside it
        // share one vertex. With two, the jitter would move them apart and open a crack.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) {
                return it->second;
            }
            pts.push_back(
                ((pts[static_cast<std::size_t>(a)] + pts[static_cast<std::size_t>(b)]) * 0.5f).normalized());
            const int idx = static_cast<int>(pts.size()) - 1;
            mid[key] = idx;
            return idx;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    std::uint32_t state = seed * 747796405u + 2891336453u;
    // Gives values from 0 up to but not including 1; 24 bits fit a float exactly. Unsigned
    // overflow wraps by definition, so a seed gives the same shape again.
    auto random01 = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    Raw r;
    for (const Vector3& p : pts) {
        MeshVertex v;
        // With jitter 0.2 the radius falls between 0.4 and 0.6. The normal stays that of the
        // sphere, so the bumps show in the shading only when faceting is on.
        v.position = p * (0.5f * (1.0f + jitter * (random01() * 2.0f - 1.0f)));
        v.normal = p;
        v.uv = {p.x * 0.5f + 0.5f, p.z * 0.5f + 0.5f};
        r.vertices.push_back(v);
    }
    for (const auto& f : faces) {
        r.indices.insert(r.indices.end(), {static_cast<std::uint16_t>(f[0]), static_cast<std::uint16_t>(f[1]),
                                           static_cast<std::uint16_t>(f[2])});
    }
    add(std::move(r));
}

// The front side faces along normal. If the blade runs parallel to normal there is no sideways
// direction to find, and the x axis stands in.
void MeshBuilder::blade(Vector3 base, Vector3 tip, Vector3 normal, float width) {
    const Vector3 along = tip - base;
    const Vector3 side = safeNormalized(Vector3::Cross(along, normal), Vector3::right()) * (width * 0.5f);
    const Vector3 mid = base + along * 0.4f;
    // Two faces a side: a diamond, so the leaf is widest below its middle.
    quad(base, mid + side, tip, mid - side, true);
}

void MeshBuilder::triangle(Vector3 a, Vector3 b, Vector3 c, bool doubleSided) {
    Raw r;
    const Vector3 n = safeNormalized(Vector3::Cross(b - a, c - a));
    const std::array<Vector3, 3> p{a, b, c};
    const std::array<Vector2, 3> uv{{{0, 0}, {1, 0}, {0.5f, 1}}};
    for (int k = 0; k < 3; ++k) {
        MeshVertex v;
        v.position = p[static_cast<std::size_t>(k)];
        v.normal = n;
        v.uv = uv[static_cast<std::size_t>(k)];
        r.vertices.push_back(v);
    }
    r.indices = {0, 1, 2};
    // The back gets its own vertices with the opposite normal, so it is lit for its own side, and
    // reversed winding, so it survives back-face culling.
    if (doubleSided) {
        for (int k = 0; k < 3; ++k) {
            MeshVertex v = r.vertices[static_cast<std::size_t>(k)];
            v.normal = -n;
            r.vertices.push_back(v);
        }
        r.indices.insert(r.indices.end(), {3, 5, 4});
    }
    add(std::move(r));
}

void MeshBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, bool doubleSided) {
    Raw r;
    // Adds the normals of both halves, so a quad that is not quite flat gets one in between,
    // weighted by their areas.
    const Vector3 n = safeNormalized(Vector3::Cross(b - a, c - a) + Vector3::Cross(c - a, d - a));
    const std::array<Vector3, 4> p{a, b, c, d};
    const std::array<Vector2, 4> uv{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (int side = 0; side < (doubleSided ? 2 : 1); ++side) {
        const auto base = static_cast<std::uint16_t>(r.vertices.size());
        for (int k = 0; k < 4; ++k) {
            MeshVertex v;
            v.position = p[static_cast<std::size_t>(k)];
            v.normal = side ? -n : n;
            v.uv = uv[static_cast<std::size_t>(k)];
            r.vertices.push_back(v);
        }
        if (side == 0) {
            r.indices.insert(
                r.indices.end(),
                {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                 static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        } else {
            r.indices.insert(
                r.indices.end(),
                {base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1), base,
                 static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)});
        }
    }
    add(std::move(r));
}

// Works on a copy, so other is left as it was. It keeps its colours, but the current placement and
// faceting apply to it too.
void MeshBuilder::append(const MeshData& other) {
    Raw r{other.vertices, other.indices};
    add(std::move(r), true);
}

// Returns a copy, so the builder can go on adding parts afterwards without touching what was
// handed out.
MeshData MeshBuilder::build() const {
    return mesh_;
}
