#include "game/content/art/art.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/mesh_library.h"

namespace {

// Colours that stay as they are whatever the material: leaves, glass, rims, coal.
constexpr Color kLeaf = Color::hex(0x4C8C2B);
constexpr Color kDarkLeaf = Color::hex(0x3B7222);
constexpr Color kLightLeaf = Color::hex(0x8DBF5A);
constexpr Color kStem = Color::hex(0x5E8F32);
constexpr Color kGlass = Color::hex(0x9CCBE3);
constexpr Color kRim = Color::hex(0xD9D2B6);
constexpr Color kRimShadow = Color::hex(0xA79F85);
constexpr Color kSteel = Color::hex(0x7D8790);
constexpr Color kCream = Color::hex(0xF1E6C8);
constexpr Color kCoal = Color::hex(0x26262A);
constexpr Color kCarrot = Color::hex(0xE8772A);
constexpr Color kSeedBrown = Color::hex(0x5A3A1E);
constexpr Color kWood = Color::hex(0x8B5A2B);
constexpr Color kFruitRed = Color::hex(0xD8342C);
constexpr Color kYellow = Color::hex(0xF6D743);

constexpr float kTau = 2.0f * Mathf::PI;

// A shade of the material's own colour.
Color shade(float s) {
    return {s, s, s, 1.0f};
}

Matrix4x4 trs(Vector3 p, Vector3 s = Vector3::one(), Vector3 e = {}) {
    return Matrix4x4::TRS(p, Quaternion::Euler(e), s);
}

// A unit primitive along Y stretched from `from` to `to`, `width` across.
Matrix4x4 between(Vector3 from, Vector3 to, float width) {
    const Vector3 d = to - from;
    const float len = d.magnitude();
    const Quaternion q = Quaternion::FromToRotation(Vector3::up(), d / (len > 0 ? len : 1.0f));
    return Matrix4x4::TRS((from + to) * 0.5f, q, {width, len, width});
}

// Deterministic scatter for the meshes' irregular bits.
class Jitter {
public:
    explicit Jitter(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_;
};

// Built around Y, then laid on its side so the axle is X.
const Matrix4x4 kAxleX = Matrix4x4::Rotate(Quaternion::Euler(0, 0, 90));

MeshData wheel() {
    MeshBuilder b;
    std::vector<Vector2> tread;
    constexpr int kLugs = 10;
    for (int i = 0; i < 2 * kLugs; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(2 * kLugs);
        const float r = i % 2 == 0 ? 0.5f : 0.445f;
        tread.push_back({r * std::cos(a), r * std::sin(a)});
    }
    b.faceted(true).transform(kAxleX);
    b.prism(tread, -0.5f, 0.5f);
    b.faceted(false);
    b.color(kRim, 0.0f).transform(kAxleX * trs({}, {0.62f, 1.04f, 0.62f}));
    b.cylinder(10);
    b.color(kRimShadow, 0.0f).transform(kAxleX * trs({}, {0.22f, 1.1f, 0.22f}));
    b.cylinder(6);
    return b.build();
}

MeshData wheelFar() {
    // Past the detail distance a wheel is a few pixels across: a round tread and its rim, no lugs.
    MeshBuilder b;
    b.faceted(true).transform(kAxleX * trs({}, {0.95f, 1.0f, 0.95f}));
    b.cylinder(10);
    b.color(kRim, 0.0f).transform(kAxleX * trs({}, {0.62f, 1.04f, 0.62f}));
    b.cylinder(6);
    return b.build();
}

MeshData hub() {
    MeshBuilder b;
    b.transform(kAxleX);
    b.cylinder(12);
    b.color(kSteel, 0.0f).transform(kAxleX * trs({0, 0.1f, 0}, {0.35f, 1.0f, 0.35f}));
    b.cylinder(6);
    return b.build();
}

MeshData roller() {
    MeshBuilder b;
    b.transform(kAxleX);
    b.cylinder(14);
    // Bars along the drum, so a spinning roller is seen to spin.
    b.color(shade(0.72f));
    for (int i = 0; i < 6; ++i) {
        const float a = kTau * static_cast<float>(i) / 6.0f;
        b.transform(trs({0, 0.47f * std::cos(a), 0.47f * std::sin(a)}, {0.98f, 0.09f, 0.1f},
                        {a * Mathf::Rad2Deg, 0, 0}));
        b.box();
    }
    b.color(kSteel, 0.0f).transform(kAxleX * trs({}, {0.62f, 1.04f, 0.62f}));
    b.cylinder(8);
    return b.build();
}

MeshData spike() {
    MeshBuilder b;
    b.faceted(true);
    constexpr int kTeeth = 7;
    for (int i = 0; i < kTeeth; ++i) {
        const float x = -0.43f + 0.86f * static_cast<float>(i) / static_cast<float>(kTeeth - 1);
        b.transform(trs({x, 0.42f, 0}, {0.07f, 0.17f, 0.1f}, {0, 45, 0}));
        b.cone(4, false);
    }
    return b.build();
}

MeshData cab() {
    MeshBuilder b;
    b.place({0, -0.275f, 0}, {1, 0.45f, 1});
    b.box();
    for (int sx : {-1, 1}) {
        for (int sz : {-1, 1}) {
            b.place({0.46f * static_cast<float>(sx), 0.225f, 0.46f * static_cast<float>(sz)},
                    {0.08f, 0.55f, 0.08f});
            b.box();
        }
    }
    b.place({0, 0.475f, 0}, {1, 0.05f, 1});
    b.box();
    // Window panes keep a glass colour on a painted cab; a glass material still tints them a little.
    b.color(kGlass, 0.3f).transform(Matrix4x4::identity());
    const float lo = -0.05f, hi = 0.45f, e = 0.42f, d = 0.455f;
    b.quad({-e, lo, d}, {e, lo, d}, {e, hi, d}, {-e, hi, d});
    b.quad({e, lo, -d}, {-e, lo, -d}, {-e, hi, -d}, {e, hi, -d});
    b.quad({d, lo, e}, {d, lo, -e}, {d, hi, -e}, {d, hi, e});
    b.quad({-d, lo, -e}, {-d, lo, e}, {-d, hi, e}, {-d, hi, -e});
    return b.build();
}

MeshData roof() {
    MeshBuilder b;
    b.quad({-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
    b.quad({0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0});
    b.color(shade(0.85f));
    b.triangle({0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0});
    b.triangle({-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0});
    b.quad({-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f});
    b.color(shade(0.7f)).place({0, 0.49f, 0}, {1.02f, 0.04f, 0.06f});
    b.box();
    return b.build();
}

MeshData sails() {
    MeshBuilder b;
    b.place({0, 0, 0}, {0.14f, 0.14f, 1.0f});
    b.box();
    for (int i = 0; i < 4; ++i) {
        const Matrix4x4 turn =
            Matrix4x4::Rotate(Quaternion::Euler(0, 0, 45.0f + 90.0f * static_cast<float>(i)));
        b.tinted().transform(turn * trs({0, 0.27f, 0}, {0.035f, 0.46f, 0.5f}));
        b.box();
        b.color(kCream, 0.0f).transform(turn);
        b.quad({0.02f, 0.1f, 0}, {0.16f, 0.12f, 0}, {0.16f, 0.5f, 0}, {0.02f, 0.5f, 0}, true);
        b.color(shade(0.8f)).transform(turn * trs({0.09f, 0.3f, 0}, {0.14f, 0.012f, 0.3f}));
        b.box();
    }
    return b.build();
}

// --- trees -----------------------------------------------------------------------------------------------

MeshData tree() {
    MeshBuilder b;
    b.faceted(true);
    b.place({0, 0.04f, 0}, Vector3::one() * 0.86f);
    b.blob(1, 0.12f, 7);
    b.color(shade(0.9f)).place({0.3f, -0.16f, 0.1f}, Vector3::one() * 0.48f);
    b.blob(0, 0.1f, 3);
    b.place({-0.28f, -0.12f, -0.16f}, Vector3::one() * 0.44f);
    b.blob(0, 0.1f, 5);
    return b.build();
}

MeshData roundTree() {
    MeshBuilder b;
    b.faceted(true);
    b.place({}, Vector3::one() * 0.96f);
    b.blob(1, 0.05f, 11);
    b.color(kFruitRed, 0.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = 2.4f * static_cast<float>(i);
        const float y = -0.25f + 0.06f * static_cast<float>(i % 4);
        const float r = std::sqrt(0.47f * 0.47f - y * y);
        b.place({r * std::cos(a), y, r * std::sin(a)}, Vector3::one() * 0.07f);
        b.sphere(3, 2);
    }
    return b.build();
}

MeshData pine() {
    MeshBuilder b;
    b.faceted(true);
    b.place({0, -0.25f, 0}, {1.0f, 0.5f, 1.0f});
    b.cone(7);
    b.color(shade(0.92f)).place({0, 0.0f, 0}, {0.78f, 0.46f, 0.78f}, {0, 20, 0});
    b.cone(7);
    b.color(shade(0.85f)).place({0, 0.26f, 0}, {0.52f, 0.48f, 0.52f}, {0, 40, 0});
    b.cone(7);
    return b.build();
}

MeshData deadTree() {
    MeshBuilder b;
    b.faceted(true);
    b.transform(between({0, -0.5f, 0}, {0.04f, 0.2f, 0}, 0.14f));
    b.cone(4, false);
    const std::array<Vector3, 5> tips{{{0.4f, 0.35f, 0.1f},
                                       {-0.35f, 0.45f, -0.1f},
                                       {0.05f, 0.5f, 0.38f},
                                       {-0.1f, 0.3f, -0.42f},
                                       {0.3f, 0.1f, -0.3f}}};
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const Vector3 from{0, -0.35f + 0.07f * static_cast<float>(i), 0};
        b.transform(between(from, tips[i], 0.07f));
        b.cone(4, false);
        const Vector3 mid = Vector3::Lerp(from, tips[i], 0.6f);
        b.transform(between(mid, mid + Vector3{tips[i].z * 0.4f, 0.2f, -tips[i].x * 0.4f}, 0.035f));
        b.cone(3, false);
    }
    return b.build();
}

// --- carts and loads -------------------------------------------------------------------------------------

MeshData cart() {
    MeshBuilder b;
    b.place({0, -0.45f, 0}, {1, 0.1f, 1});
    b.box();
    const float t = 0.07f;
    b.place({0, 0, 0.5f - t / 2}, {1, 1, t});
    b.box();
    b.place({0, 0, -0.5f + t / 2}, {1, 1, t});
    b.box();
    b.place({0.5f - t / 2, 0, 0}, {t, 1, 1 - 2 * t});
    b.box();
    b.place({-0.5f + t / 2, 0, 0}, {t, 1, 1 - 2 * t});
    b.box();
    // Plank lines on the outside.
    b.color(shade(0.78f));
    for (float y : {-0.15f, 0.2f}) {
        b.place({0, y, 0}, {1.01f, 0.03f, 1.01f});
        b.box();
    }
    return b.build();
}

MeshData tub() {
    MeshBuilder b;
    b.faceted(true);
    const std::array<Vector2, 6> profile{
        {{0, -0.5f}, {0.4f, -0.5f}, {0.5f, 0.5f}, {0.44f, 0.5f}, {0.36f, -0.38f}, {0, -0.38f}}};
    // Twelve sides scaled out so the flats reach the unit box.
    b.place({}, Vector3::one() * 1.035f, {0, 15, 0});
    b.lathe(profile, 12);
    return b.build();
}

MeshData hopper() {
    MeshBuilder b;
    b.faceted(true);
    const float k = std::sqrt(2.0f);
    const std::array<Vector2, 6> profile{{{0, -0.5f},
                                          {0.28f * k, -0.5f},
                                          {0.5f * k, 0.5f},
                                          {0.45f * k, 0.5f},
                                          {0.25f * k, -0.4f},
                                          {0, -0.4f}}};
    b.place({}, Vector3::one(), {0, 45, 0});
    b.lathe(profile, 4);
    b.color(shade(0.75f));
    for (float x : {-0.2f, 0.2f}) {
        b.place({x, 0.05f, 0}, {0.05f, 0.9f, 0.86f});
        b.box();
    }
    return b.build();
}

MeshData crate() {
    MeshBuilder b;
    b.place({0, -0.45f, 0}, {1, 0.1f, 1});
    b.box();
    for (float y : {-0.18f, 0.27f}) {
        b.place({0, y, 0.47f}, {0.94f, 0.32f, 0.06f});
        b.box();
        b.place({0, y, -0.47f}, {0.94f, 0.32f, 0.06f});
        b.box();
        b.place({0.47f, y, 0}, {0.06f, 0.32f, 0.94f});
        b.box();
        b.place({-0.47f, y, 0}, {0.06f, 0.32f, 0.94f});
        b.box();
    }
    b.color(shade(0.72f));
    for (int sx : {-1, 1}) {
        for (int sz : {-1, 1}) {
            b.place({0.47f * static_cast<float>(sx), 0, 0.47f * static_cast<float>(sz)},
                    {0.09f, 1.0f, 0.09f});
            b.box();
        }
    }
    return b.build();
}

MeshData heap() {
    MeshBuilder b;
    b.faceted(true);
    const std::array<Vector2, 6> profile{
        {{0, -0.5f}, {0.5f, -0.5f}, {0.46f, -0.15f}, {0.32f, 0.2f}, {0.13f, 0.42f}, {0, 0.5f}}};
    b.lathe(profile, 9);
    b.color(shade(0.9f));
    const std::array<Vector3, 3> lumps{{{0.18f, 0.05f, 0.12f}, {-0.2f, 0.0f, 0.05f}, {0.02f, 0.15f, -0.18f}}};
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        b.place(lumps[i], {0.32f, 0.3f, 0.32f});
        b.blob(0, 0.15f, static_cast<std::uint32_t>(i + 21));
    }
    return b.build();
}

MeshData sacks() {
    MeshBuilder b;
    b.faceted(true);
    int seed = 40;
    for (int sx : {-1, 1}) {
        for (int sz : {-1, 1}) {
            b.color(shade(sx * sz > 0 ? 1.0f : 0.88f));
            b.place({0.24f * static_cast<float>(sx), -0.2f, 0.24f * static_cast<float>(sz)},
                    {0.48f, 0.58f, 0.44f}, {0, 15.0f * static_cast<float>(sx + sz), 0});
            b.blob(0, 0.08f, static_cast<std::uint32_t>(++seed));
        }
    }
    b.color(shade(0.95f)).place({0, 0.24f, 0}, {0.5f, 0.46f, 0.44f}, {0, 80, 0});
    b.blob(0, 0.08f, 49);
    return b.build();
}

// --- flat patches ----------------------------------------------------------------------------------------

MeshData flatPatch(std::uint32_t seed, int corners, float roughness) {
    MeshBuilder b;
    b.faceted(true);
    Jitter j(seed);
    std::vector<Vector2> outline;
    for (int i = 0; i < corners; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(corners);
        const float r = 0.5f * (1.0f - roughness * j.next(0, 1));
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    b.prism(outline, -0.5f, 0.5f);
    return b.build();
}

MeshData flowers() {
    MeshBuilder b;
    Jitter j(77);
    const Vector3 up = Vector3::up();
    // Leaves first, low; blossoms over them.
    b.color(kLeaf, 0.0f);
    for (int i = 0; i < 10; ++i) {
        const float a = j.next(0, kTau), r = j.next(0.05f, 0.42f);
        const Vector3 c{r * std::cos(a), -0.2f, r * std::sin(a)};
        const Vector3 d{std::cos(a + 1.3f) * 0.08f, 0, std::sin(a + 1.3f) * 0.08f};
        b.quad(c - d, c + Vector3{d.z, 0, -d.x} * 0.5f, c + d, c - Vector3{d.z, 0, -d.x} * 0.5f);
    }
    for (int i = 0; i < 14; ++i) {
        const float a = j.next(0, kTau), r = j.next(0.0f, 0.43f);
        const Vector3 c{r * std::cos(a), 0.2f, r * std::sin(a)};
        const float size = j.next(0.05f, 0.075f);
        b.tinted();
        for (int p = 0; p < 5; ++p) {
            const float pa = kTau * static_cast<float>(p) / 5.0f + a;
            const Vector3 tip = c + Vector3{std::cos(pa), 0, std::sin(pa)} * size;
            const Vector3 l = c + Vector3{std::cos(pa - 0.6f), 0, std::sin(pa - 0.6f)} * (size * 0.45f);
            const Vector3 rr = c + Vector3{std::cos(pa + 0.6f), 0, std::sin(pa + 0.6f)} * (size * 0.45f);
            b.triangle(c, rr, tip);
            b.triangle(c, tip, l);
        }
        b.color(kYellow, 0.0f);
        const Vector3 h = c + up * 0.1f;
        const float cr = size * 0.32f;
        for (int p = 0; p < 5; ++p) {
            const float a0 = kTau * static_cast<float>(p) / 5.0f,
                        a1 = kTau * static_cast<float>(p + 1) / 5.0f;
            b.triangle(h, h + Vector3{std::cos(a1), 0, std::sin(a1)} * cr,
                       h + Vector3{std::cos(a0), 0, std::sin(a0)} * cr);
        }
    }
    return b.build();
}

// --- props standing on the ground ------------------------------------------------------------------------

MeshData fence() {
    MeshBuilder b;
    for (int i = 0; i < 5; ++i) {
        const float x = -0.4f + 0.2f * static_cast<float>(i);
        b.place({x, 0.5f, 0}, {0.014f, 1.0f, 0.7f});
        b.box();
    }
    b.color(shade(0.88f));
    for (float y : {0.42f, 0.78f}) {
        b.place({0, y, 0}, {1.0f, 0.14f, 0.35f});
        b.box();
    }
    return b.build();
}

MeshData sign() {
    MeshBuilder b;
    for (float x : {-0.36f, 0.36f}) {
        b.place({x, 0.35f, 0}, {0.07f, 0.7f, 0.5f});
        b.box();
    }
    b.place({0, 0.72f, 0}, {1.0f, 0.56f, 0.6f});
    b.box();
    b.color(kCream, 0.0f).transform(Matrix4x4::identity());
    const float x = 0.44f, y0 = 0.5f, y1 = 0.94f, z = 0.31f;
    b.quad({x, y0, z}, {-x, y0, z}, {-x, y1, z}, {x, y1, z});
    b.quad({-x, y0, -z}, {x, y0, -z}, {x, y1, -z}, {-x, y1, -z});
    return b.build();
}

MeshData bush() {
    MeshBuilder b;
    b.faceted(true);
    b.place({0, 0.3f, 0}, {0.62f, 0.56f, 0.62f});
    b.blob(0, 0.15f, 1);
    b.color(shade(0.9f)).place({0.27f, 0.24f, 0.1f}, {0.48f, 0.44f, 0.48f});
    b.blob(0, 0.15f, 2);
    b.place({-0.25f, 0.22f, -0.12f}, {0.46f, 0.42f, 0.46f});
    b.blob(0, 0.15f, 3);
    b.tinted().place({0.04f, 0.55f, -0.02f}, {0.4f, 0.36f, 0.4f});
    b.blob(0, 0.15f, 4);
    return b.build();
}

MeshData rock() {
    MeshBuilder b;
    b.faceted(true);
    b.place({0, 0.22f, 0}, {0.9f, 0.55f, 0.75f}, {0, 20, 0});
    b.blob(1, 0.22f, 9);
    b.color(shade(0.85f)).place({0.46f, 0.1f, 0.22f}, {0.36f, 0.26f, 0.32f});
    b.blob(0, 0.3f, 10);
    return b.build();
}

MeshData haystack() {
    MeshBuilder b;
    b.faceted(true);
    const std::array<Vector2, 6> profile{
        {{0, 0}, {0.55f, 0}, {0.6f, 0.45f}, {0.52f, 0.9f}, {0.3f, 1.2f}, {0, 1.32f}}};
    b.lathe(profile, 10);
    b.color(shade(0.8f)).place({0, 0.62f, 0}, {1.19f, 0.06f, 1.19f});
    b.cylinder(10, false, false);
    return b.build();
}

MeshData beehive() {
    MeshBuilder b;
    b.color(kWood, 0.0f).place({0, 0.12f, 0}, {0.74f, 0.24f, 0.74f});
    b.box();
    b.tinted().transform(Matrix4x4::identity());
    const std::array<Vector2, 8> profile{{{0, 0.24f},
                                          {0.42f, 0.24f},
                                          {0.45f, 0.45f},
                                          {0.42f, 0.65f},
                                          {0.36f, 0.84f},
                                          {0.25f, 0.99f},
                                          {0.1f, 1.07f},
                                          {0, 1.09f}}};
    b.lathe(profile, 10);
    b.color(shade(0.78f));
    for (auto [y, r] : {std::pair{0.45f, 0.92f}, std::pair{0.75f, 0.8f}}) {
        b.place({0, y, 0}, {r, 0.05f, r});
        b.cylinder(10, false, false);
    }
    b.color(kCoal, 0.0f).transform(Matrix4x4::identity());
    b.quad({0.09f, 0.27f, -0.432f}, {-0.09f, 0.27f, -0.432f}, {-0.09f, 0.37f, -0.437f},
           {0.09f, 0.37f, -0.437f});
    return b.build();
}

MeshData snowman() {
    MeshBuilder b;
    b.faceted(true);
    b.place({0, 0.29f, 0}, Vector3::one() * 0.6f);
    b.sphere(9, 5);
    b.place({0, 0.7f, 0}, Vector3::one() * 0.44f);
    b.sphere(9, 5);
    b.place({0, 1.02f, 0}, Vector3::one() * 0.32f);
    b.sphere(9, 5);
    b.faceted(false).color(kCoal, 0.0f);
    for (float x : {-0.06f, 0.06f}) {
        b.place({x, 1.06f, -0.14f}, Vector3::one() * 0.035f);
        b.box();
    }
    for (float y : {0.64f, 0.76f}) {
        b.place({0, y, -0.215f}, Vector3::one() * 0.04f);
        b.box();
    }
    b.place({0, 1.2f, 0}, {0.2f, 0.16f, 0.2f});
    b.cylinder(8);
    b.place({0, 1.125f, 0}, {0.3f, 0.02f, 0.3f});
    b.cylinder(8);
    b.color(kCarrot, 0.0f).place({0, 1.01f, -0.23f}, {0.05f, 0.16f, 0.05f}, {-90, 0, 0});
    b.cone(5);
    return b.build();
}

void pumpkinInto(MeshBuilder& b, Vector3 at, float size) {
    const std::array<Vector2, 5> profile{
        {{0, 0.02f}, {0.42f, 0.14f}, {0.46f, 0.4f}, {0.3f, 0.62f}, {0, 0.66f}}};
    b.faceted(true).tinted().transform(trs(at, Vector3::one() * size));
    b.lathe(profile, 8);
    b.faceted(false)
        .color(kStem, 0.0f)
        .transform(trs(at + Vector3{0, 0.7f * size, 0}, Vector3{0.07f, 0.16f, 0.07f} * size));
    b.cylinder(4, true, false);
}

MeshData pumpkinPile() {
    MeshBuilder b;
    pumpkinInto(b, {-0.24f, 0, 0.12f}, 0.58f);
    pumpkinInto(b, {0.26f, 0, -0.02f}, 0.52f);
    pumpkinInto(b, {-0.02f, 0, -0.28f}, 0.44f);
    pumpkinInto(b, {0.0f, 0.33f, 0.04f}, 0.4f);
    return b.build();
}

// --- crops: footprint about 1 x 1, standing from y = 0 to about 1 -----------------------------------------

MeshData stalk() {
    MeshBuilder b;
    b.faceted(true);
    const std::array<Vector3, 4> at{
        {{-0.17f, 0, -0.12f}, {0.16f, 0, -0.16f}, {0.14f, 0, 0.17f}, {-0.15f, 0, 0.15f}}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        const Vector3 lean{0.06f * (i % 2 ? 1.0f : -1.0f), 0, 0.05f * (i < 2 ? -1.0f : 1.0f)};
        const Vector3 top = at[i] + Vector3{0, 0.62f, 0} + lean;
        b.color(shade(0.8f)).transform(between(at[i], top, 0.07f));
        b.cone(3, false);
        b.tinted().transform(
            between(top - Vector3{0, 0.04f, 0}, top + Vector3{0, 0.36f, 0} + lean * 0.5f, 0.17f));
        b.sphere(3, 2);
    }
    return b.build();
}

MeshData stalkFar() {
    // From afar the stems vanish and the ears read as two tufts in the crop's colour.
    MeshBuilder b;
    b.faceted(true).tinted();
    b.transform(between({-0.1f, 0.3f, -0.08f}, {-0.14f, 1.02f, -0.1f}, 0.26f));
    b.sphere(3, 2);
    b.transform(between({0.1f, 0.3f, 0.09f}, {0.15f, 0.98f, 0.12f}, 0.26f));
    b.sphere(3, 2);
    return b.build();
}

MeshData leafy() {
    MeshBuilder b;
    b.faceted(true).place({0, 0.26f, 0}, {0.56f, 0.46f, 0.56f});
    b.blob(0, 0.08f, 31);
    b.color(shade(0.8f)).transform(Matrix4x4::identity());
    for (int i = 0; i < 5; ++i) {
        const float a = kTau * static_cast<float>(i) / 5.0f + 0.3f;
        const Vector3 dir{std::cos(a), 0, std::sin(a)};
        const Vector3 base = dir * 0.05f + Vector3{0, 0.02f, 0};
        const Vector3 tip = dir * 0.5f + Vector3{0, 0.42f, 0};
        b.blade(base, tip, (Vector3::up() - dir * 0.8f).normalized(), 0.34f);
    }
    return b.build();
}

// Distant crops (a few pixels tall): the far look's colours and outline in four to seven triangles.
MeshData stalkDistant() {
    // The far look's two tufts of ears, as spires.
    MeshBuilder b;
    b.faceted(true).tinted();
    b.transform(between({-0.1f, 0.3f, -0.08f}, {-0.14f, 1.02f, -0.1f}, 0.26f));
    b.cone(3, false);
    b.transform(between({0.1f, 0.3f, 0.09f}, {0.15f, 0.98f, 0.12f}, 0.26f));
    b.cone(3, false);
    return b.build();
}

MeshData roundFruitDistant() {
    MeshBuilder b;
    b.faceted(true).place({0, 0.33f, 0}, {0.9f, 0.64f, 0.9f});
    b.cone(4, false);
    return b.build();
}

MeshData cobDistant() {
    MeshBuilder b;
    b.faceted(true).color(kLeaf, 0.0f).place({0, 0.5f, 0}, {0.3f, 1.0f, 0.3f});
    b.cone(3, false);
    b.tinted().place({0.08f, 0.6f, 0}, {0.2f, 0.34f, 0.2f});
    b.cone(3, false);
    return b.build();
}

MeshData vineDistant() {
    // The far look's mound of leaves; the berries a point of their colour.
    MeshBuilder b;
    b.faceted(true).color(kLeaf, 0.0f).place({0, 0.25f, 0}, {0.9f, 0.5f, 0.9f});
    b.cone(4, false);
    b.tinted().place({0.12f, 0.3f, -0.22f}, {0.3f, 0.24f, 0.3f});
    b.cone(3, false);
    return b.build();
}

MeshData leafyFar() {
    MeshBuilder b;
    b.faceted(true).place({0, 0.25f, 0}, {0.9f, 0.5f, 0.9f});
    b.cone(5, false);
    return b.build();
}

MeshData bulb() {
    MeshBuilder b;
    b.faceted(true);
    const std::array<Vector2, 3> shoulder{{{0.28f, 0}, {0.18f, 0.13f}, {0, 0.16f}}};
    b.lathe(shoulder, 6);
    b.faceted(false).color(kLeaf, 0.0f).transform(Matrix4x4::identity());
    for (int i = 0; i < 4; ++i) {
        const float a = kTau * static_cast<float>(i) / 4.0f + 0.5f;
        const Vector3 dir{std::cos(a), 0, std::sin(a)};
        const Vector3 tip = dir * 0.28f + Vector3{0, 0.95f - 0.08f * static_cast<float>(i), 0};
        b.blade({0, 0.12f, 0}, tip, Vector3::Cross(dir, Vector3::up()), 0.16f);
    }
    return b.build();
}

MeshData bulbFar() {
    MeshBuilder b;
    b.faceted(true).place({0, 0.08f, 0}, {0.56f, 0.16f, 0.56f});
    b.cone(4, false);
    b.color(kLeaf, 0.0f).place({0, 0.5f, 0}, {0.35f, 0.8f, 0.35f});
    b.cone(3, false);
    return b.build();
}

MeshData roundFruit() {
    MeshBuilder b;
    pumpkinInto(b, {}, 1.0f);
    b.color(kLeaf, 0.0f).transform(Matrix4x4::identity());
    b.blade({0.12f, 0.04f, 0.1f}, {0.5f, 0.08f, 0.42f}, Vector3::up(), 0.26f);
    return b.build();
}

MeshData roundFruitFar() {
    MeshBuilder b;
    b.faceted(true).place({0, 0.33f, 0}, {0.9f, 0.64f, 0.9f});
    b.sphere(4, 2);
    return b.build();
}

MeshData cob() {
    MeshBuilder b;
    b.faceted(true).color(kStem, 0.0f).place({0, 0.5f, 0}, {0.1f, 1.0f, 0.1f});
    b.cone(3, false);
    b.faceted(false).color(kLeaf, 0.0f).transform(Matrix4x4::identity());
    const std::array<std::pair<float, float>, 3> leaves{{{0.25f, 0.4f}, {0.42f, 2.5f}, {0.6f, 4.4f}}};
    for (auto [y, a] : leaves) {
        const Vector3 dir{std::cos(a), 0, std::sin(a)};
        b.blade({0, y, 0}, dir * 0.46f + Vector3{0, y + 0.12f, 0},
                Vector3::Cross(dir, Vector3::up()) + Vector3::up(), 0.12f);
    }
    b.faceted(true).tinted().transform(trs({0.08f, 0.6f, 0}, {0.14f, 0.36f, 0.14f}, {0, 0, -14}));
    b.sphere(4, 2);
    b.faceted(false).color(kLightLeaf, 0.0f).transform(Matrix4x4::identity());
    b.blade({0.04f, 0.44f, 0}, {0.14f, 0.72f, 0}, Vector3::right(), 0.12f);
    return b.build();
}

MeshData cobFar() {
    MeshBuilder b;
    b.faceted(true).color(kLeaf, 0.0f).place({0, 0.5f, 0}, {0.3f, 1.0f, 0.3f});
    b.cone(3, false);
    b.tinted().place({0.08f, 0.6f, 0}, {0.2f, 0.3f, 0.2f});
    b.sphere(3, 2);
    return b.build();
}

MeshData flower() {
    MeshBuilder b;
    b.faceted(true).color(kStem, 0.0f).place({0, 0.425f, 0}, {0.07f, 0.85f, 0.07f});
    b.cone(3, false);
    b.faceted(false).color(kLeaf, 0.0f).transform(Matrix4x4::identity());
    b.blade({0, 0.3f, 0}, {0.3f, 0.45f, 0.05f}, Vector3::up(), 0.14f);
    b.blade({0, 0.45f, 0}, {-0.28f, 0.58f, -0.06f}, Vector3::up(), 0.13f);
    // The head faces -z (towards a camera behind and above), tilted up a little.
    const Matrix4x4 head = trs({0, 0.86f, -0.02f}, Vector3::one(), {25, 0, 0});
    b.tinted().transform(head);
    constexpr int kPetals = 10;
    for (int p = 0; p < kPetals; ++p) {
        const float a = kTau * static_cast<float>(p) / kPetals;
        const float da = kTau / kPetals * 0.45f;
        const Vector3 l{0.1f * std::cos(a - da), 0.1f * std::sin(a - da), 0};
        const Vector3 r{0.1f * std::cos(a + da), 0.1f * std::sin(a + da), 0};
        const Vector3 tip{0.27f * std::cos(a), 0.27f * std::sin(a), 0.01f};
        b.triangle(l, tip, r, true);
    }
    constexpr int kDisc = 8;
    for (int side = 0; side < 2; ++side) {
        b.color(side == 0 ? kSeedBrown : kStem, 0.0f);
        const float z = side == 0 ? -0.012f : 0.012f;
        for (int k = 0; k < kDisc; ++k) {
            const float a0 = kTau * static_cast<float>(k) / kDisc,
                        a1 = kTau * static_cast<float>(k + 1) / kDisc;
            const Vector3 c{0, 0, z};
            const Vector3 p0{0.12f * std::cos(a0), 0.12f * std::sin(a0), z};
            const Vector3 p1{0.12f * std::cos(a1), 0.12f * std::sin(a1), z};
            if (side == 0) {
                b.triangle(c, p1, p0);
            } else {
                b.triangle(c, p0, p1);
            }
        }
    }
    return b.build();
}

MeshData flowerFar() {
    MeshBuilder b;
    b.faceted(true).color(kStem, 0.0f).place({0, 0.42f, 0}, {0.12f, 0.85f, 0.12f});
    b.cone(3, false);
    b.tinted().transform(trs({0, 0.86f, -0.02f}, Vector3::one(), {25, 0, 0}));
    b.quad({0, -0.26f, 0}, {0.26f, 0, 0}, {0, 0.26f, 0}, {-0.26f, 0, 0}, true);
    return b.build();
}

MeshData vine() {
    MeshBuilder b;
    b.faceted(true).color(kLeaf, 0.0f);
    const std::array<Vector3, 3> clumps{
        {{-0.2f, 0.14f, -0.12f}, {0.2f, 0.13f, -0.08f}, {0.0f, 0.12f, 0.22f}}};
    for (std::size_t i = 0; i < clumps.size(); ++i) {
        b.color(i == 1 ? kDarkLeaf : kLeaf, 0.0f)
            .place(clumps[i], {0.5f, 0.28f, 0.5f}, {0, 30.0f * static_cast<float>(i), 0});
        b.cone(4, false);
    }
    b.color(kLeaf, 0.0f).place({0, 0.3f, 0}, {0.4f, 0.6f, 0.4f}, {0, 45, 0});
    b.cone(4, false);
    b.tinted();
    const std::array<Vector3, 5> berries{{{0.3f, 0.14f, 0.12f},
                                          {-0.32f, 0.12f, 0.1f},
                                          {0.1f, 0.3f, -0.3f},
                                          {-0.1f, 0.36f, 0.2f},
                                          {0.22f, 0.24f, -0.22f}}};
    for (Vector3 at : berries) {
        b.place(at, {0.15f, 0.17f, 0.15f});
        b.sphere(3, 2);
    }
    return b.build();
}

MeshData vineFar() {
    MeshBuilder b;
    b.faceted(true).color(kLeaf, 0.0f).place({0, 0.25f, 0}, {0.9f, 0.5f, 0.9f});
    b.cone(4, false);
    b.tinted().place({0.12f, 0.3f, -0.22f}, {0.3f, 0.22f, 0.3f});
    b.sphere(3, 2);
    return b.build();
}

// The leaves a crop stands in: a flat square about 1 x 1 on y = 0, two triangles, since a field has
// thousands of them in view.
MeshData cropBed() {
    MeshBuilder b;
    b.faceted(true).tinted();
    b.quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
    return b.build();
}

struct Entry {
    std::string_view name;
    MeshData (*make)();
    MeshData (*far)();
};

MeshData patch() {
    return flatPatch(5, 10, 0.3f);
}
MeshData puddle() {
    return flatPatch(13, 12, 0.15f);
}

constexpr std::array<Entry, 36> kMeshes{{
    {"wheel", wheel, wheelFar},
    {"hub", hub, nullptr},
    {"roller", roller, nullptr},
    {"spike", spike, nullptr},
    {"cab", cab, nullptr},
    {"roof", roof, nullptr},
    {"sails", sails, nullptr},
    {"tree", tree, nullptr},
    {"round_tree", roundTree, nullptr},
    {"pine", pine, nullptr},
    {"dead_tree", deadTree, nullptr},
    {"cart", cart, nullptr},
    {"tub", tub, nullptr},
    {"hopper", hopper, nullptr},
    {"crate", crate, nullptr},
    {"heap", heap, nullptr},
    {"sacks", sacks, nullptr},
    {"patch", patch, nullptr},
    {"puddle", puddle, nullptr},
    {"flowers", flowers, nullptr},
    {"fence", fence, nullptr},
    {"sign", sign, nullptr},
    {"bush", bush, nullptr},
    {"rock", rock, nullptr},
    {"haystack", haystack, nullptr},
    {"beehive", beehive, nullptr},
    {"snowman", snowman, nullptr},
    {"pumpkin_pile", pumpkinPile, nullptr},
    {"stalk", stalk, stalkFar},
    {"leafy", leafy, leafyFar},
    {"bulb", bulb, bulbFar},
    {"round_fruit", roundFruit, roundFruitFar},
    {"cob", cob, cobFar},
    {"flower", flower, flowerFar},
    {"vine", vine, vineFar},
    {"crop_bed", cropBed, nullptr},
}};

constexpr std::array<std::string_view, kMeshes.size()> kNames = [] {
    std::array<std::string_view, kMeshes.size()> out{};
    for (std::size_t i = 0; i < kMeshes.size(); ++i) {
        out[i] = kMeshes[i].name;
    }
    return out;
}();

}  // namespace

namespace content {

std::span<const std::string_view> MeshNames() {
    return kNames;
}

void RegisterMeshes(MeshLibrary& library) {
    for (const Entry& m : kMeshes) {
        library.add(m.name, m.make(), m.far ? m.far() : MeshData{});
    }
    using Make = MeshData (*)();
    for (const auto& [name, make] : {std::pair<const char*, Make>{"stalk", stalkDistant},
                                     std::pair<const char*, Make>{"round_fruit", roundFruitDistant},
                                     std::pair<const char*, Make>{"cob", cobDistant},
                                     std::pair<const char*, Make>{"vine", vineDistant}}) {
        library.setDistant(name, make());
    }
    // The standing crops move in the wind; ground-hugging ones barely.
    for (const auto& [name, share] :
         {std::pair{"stalk", 0.2f}, std::pair{"cob", 0.15f}, std::pair{"flower", 0.15f},
          std::pair{"leafy", 0.05f}, std::pair{"bulb", 0.08f}, std::pair{"vine", 0.06f}}) {
        library.setSway(name, share);
    }
}

}  // namespace content
