#pragma once
// Meshes built in code: triangles with normals, texture coordinates and a colour per vertex, and a builder
// that adds shaped primitives (boxes, cylinders, lathed profiles, blobs, blades) under a placement.
//
// A vertex's colour carries a tint weight in its alpha: at 1 the material's (or instance's) colour
// multiplies the vertex colour, at 0 the vertex keeps its own colour. So one mesh can have parts painted by
// its material (a carrot's root) and parts that keep their colour (its green leaves).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/matrix.h"

// Axis-aligned box; empty until something is added.
struct Bounds {
    Vector3 min{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 max{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};

    bool empty() const { return min.x > max.x; }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    void add(Vector3 p);
    void add(const Bounds& b);
    // The box around this one after an affine transform.
    Bounds transformed(const Matrix4x4& m) const;
};

// Colour bytes in memory order r, g, b, a, as GL reads four normalised unsigned bytes.
std::uint32_t PackColor(Color c);
Color UnpackColor(std::uint32_t rgba);

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    std::uint32_t color = 0xffffffffu;  // rgb, and the tint weight in the alpha byte
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    Bounds bounds;

    bool empty() const { return indices.empty(); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshBuilder {
public:
    // Colour of what is added next; `tint` 1 lets the material's colour through, 0 keeps `c` as it is.
    MeshBuilder& color(Color c, float tint = 1.0f);
    // White and fully tinted: the part takes the material's colour (the start state).
    MeshBuilder& tinted() { return color(Color::white(), 1.0f); }
    // Placement of what is added next, in the mesh's space.
    MeshBuilder& transform(const Matrix4x4& m);
    MeshBuilder& place(Vector3 position, Vector3 scale = Vector3::one(), Vector3 euler = {});
    // Faceted (a normal per face) or smooth normals for the primitives added next.
    MeshBuilder& faceted(bool on);

    // Unit primitives, centred on the origin, before the placement.
    void box();  // -0.5 … 0.5 on every axis, a texture square per face
    // Axis Y, diameter 1, height 1.
    void cylinder(int segments, bool capTop = true, bool capBottom = true);
    // Base of diameter 1 at y = -0.5, tip at +0.5.
    void cone(int segments, bool capBottom = true);
    void sphere(int segments, int rings);
    // A surface of revolution about Y: profile points (radius, y) from bottom to top. A radius of 0 closes
    // the surface at that end.
    void lathe(std::span<const Vector2> profile, int segments);
    // A polygon in the x/z plane (counter-clockwise in x/z, star-shaped about its centroid) extruded from
    // y0 to y1, capped.
    void prism(std::span<const Vector2> polygon, float y0, float y1);
    // A lumpy ball (a subdivided icosahedron of radius 0.5, pushed in and out by `jitter`), seeded.
    void blob(int subdivisions, float jitter, std::uint32_t seed);
    // A pointed leaf or blade from `base` along `tip`, `width` across at its widest, facing `normal`;
    // both sides drawn.
    void blade(Vector3 base, Vector3 tip, Vector3 normal, float width);
    // Raw faces, counter-clockwise seen from the front.
    void triangle(Vector3 a, Vector3 b, Vector3 c, bool doubleSided = false);
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, bool doubleSided = false);
    // Another mesh under the current placement; its own colours are kept.
    void append(const MeshData& other);

    int vertexCount() const { return static_cast<int>(mesh_.vertices.size()); }
    MeshData build() const;

private:
    struct Raw {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    // Places `raw` (in unit space) under the current placement, colour and shading, and adds it.
    void add(Raw raw, bool keepColors = false);

    MeshData mesh_;
    Matrix4x4 transform_;
    std::uint32_t color_ = 0xffffffffu;
    bool faceted_ = false;
};
