/*
 * Checks the meshes held by the shared MeshLibrary and the MeshBuilder that makes them: sound
 * indices, unit normals, outward winding, size limits and triangle budgets. trianglesFacingInwards
 * is the common measure, used on registered meshes and on freshly built ones. The library is a
 * single instance that keeps its entries between tests, so tests that add meshes use names of
 * their own starting with test_.
 */
#include "engine/render/mesh_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/render/built_in_meshes.h"
#include "game/content/art/art.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

// A handwritten list: a new crop has to be added here, or the stricter triangle budgets below are
// not applied to it.
bool isCrop(std::string_view name) {
    for (std::string_view c : {"stalk", "leafy", "bulb", "round_fruit", "cob", "flower", "vine"}) {
        if (c == name) {
            return true;
        }
    }
    return false;
}

// Names the meshes whose base lies at y = 0 instead of their centre. They may reach only 0.1 below
// the origin, the others 0.6.
bool standsOnOrigin(std::string_view name) {
    for (std::string_view c :
         {"fence", "sign", "bush", "rock", "haystack", "beehive", "snowman", "pumpkin_pile"}) {
        if (c == name) {
            return true;
        }
    }
    return isCrop(name);
}

// Every triangle's winding must agree with its vertices' normals, or the renderer culls the outside away.
int trianglesFacingInwards(const MeshData& m) {
    int wrong = 0;
    // Stops before an incomplete last triple, so the index reads stay within the list.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        // The direction of the cross product follows the vertex order. For (0,0,0), (1,0,0),
        // (0,1,0) it is (0,0,1), which agrees with normals along +z; swapping the last two gives
        // (0,0,-1), and the triangle is counted.
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // A triangle without area, as can occur at a pole, has no direction to compare.
        if (face.magnitude() < 1e-7f) {
            continue;
        }
        // Summing the three normals averages out smooth shading, where a single vertex normal may
        // lean well away from the face.
        if (Vector3::Dot(face, a.normal + b.normal + c.normal) <= 0.0f) {
            ++wrong;
        }
    }
    return wrong;
}

TEST(MeshLibrary, BuiltInMeshesAreWellFormedLowPolyAndPlaced) {
    content::RegisterArt();
    const MeshLibrary& lib = MeshLibrary::instance();
    std::vector<std::string_view> names(BuiltInMeshes::names().begin(), BuiltInMeshes::names().end());
    names.insert(names.end(), content::MeshNames().begin(), content::MeshNames().end());
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(lib.has(name));
        const MeshLibrary::Entry& e = lib.entry(lib.find(name));
        const MeshData& m = e.mesh;
        EXPECT_EQ(m.indices.size() % 3, 0u);
        // These bounds are asserted before trianglesFacingInwards runs, because that function
        // indexes the vertices without checking.
        for (std::uint16_t i : m.indices) {
            ASSERT_LT(i, m.vertices.size());
        }
        for (const MeshVertex& v : m.vertices) {
            ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
        }
        EXPECT_EQ(trianglesFacingInwards(m), 0);
        EXPECT_LE(m.triangleCount(), 350) << "meshes drawn by the hundred stay low-poly";
        // Unit sized: a box of about one either way, centred or standing on the origin.
        EXPECT_GE(m.bounds.min.y, standsOnOrigin(name) ? -0.1f : -0.6f);
        // A unit box standing on the origin has its farthest corner at (0.5, 1, 0.5), about 1.22
        // away, so 1.6 allows some overhang.
        EXPECT_LE(m.bounds.max.magnitude(), 1.6f);
        EXPECT_GE(m.bounds.min.x, -0.7f);
        if (isCrop(name)) {
            // Crops are drawn by the ten thousand: cheap near, cheaper far.
            EXPECT_LE(m.triangleCount(), 64);
            ASSERT_FALSE(e.lowDetail.empty());
            EXPECT_LE(e.lowDetail.triangleCount(), 12);
            EXPECT_EQ(trianglesFacingInwards(e.lowDetail), 0);
            // The distant mesh is optional, but where there is one it must be cheaper than the
            // low-detail mesh it replaces.
            if (!e.distant.empty()) {
                EXPECT_LT(e.distant.triangleCount(), e.lowDetail.triangleCount());
                EXPECT_EQ(trianglesFacingInwards(e.distant), 0);
            }
        }
    }
}

TEST(MeshLibrary, NamesCanBeReservedBeforeTheirMeshArrives) {
    MeshLibrary& lib = MeshLibrary::instance();
    // Asking for the id of an unknown name reserves it. Version 0 marks an entry still without a
    // mesh, and the id must stay the same once the mesh arrives, so ids handed out early remain
    // valid.
    const MeshLibrary::Id early = lib.idOf("test_turnip");
    EXPECT_FALSE(lib.has("test_turnip"));
    EXPECT_EQ(lib.entry(early).version, 0u);

    MeshBuilder b;
    b.box();
    EXPECT_EQ(lib.add("test_turnip", b.build()), early);
    EXPECT_TRUE(lib.has("test_turnip"));
    const std::uint32_t first = lib.entry(early).version;
    b.cone(5);
    lib.add("test_turnip", b.build());
    EXPECT_GT(lib.entry(early).version, first) << "a replaced mesh is uploaded again";

    LogCapture log;
    // An empty mesh is refused with kNone and one log line, and the name does not count as present
    // afterwards.
    EXPECT_EQ(lib.add("test_nothing", MeshData{}), MeshLibrary::kNone);
    log.stop();
    EXPECT_FALSE(lib.has("test_nothing"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("test_nothing"), std::string::npos);
}

TEST(MeshLibrary, RegisteredMeshesAreParticleShapesToo) {
    HeadlessRunner runner;
    MeshBuilder b;
    // The sphere is moved 5 units up, so particles born at the system's own origin instead of on
    // the mesh would miss the expected distance by far.
    b.place({0, 5, 0});
    b.sphere(6, 4);
    MeshLibrary::instance().add("test_pebble", b.build());
    GameObject* g = GameObject::Create("sparks");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Mesh;
    ps->shape.mesh = "test_pebble";
    ps->Emit(20);
    ASSERT_EQ(ps->particleCount(), 20);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR((p.position - Vector3{0, 5, 0}).magnitude(), 0.5f, 0.05f) << "born on the mesh's surface";
    }
}

TEST(MeshBuilder, NormalsAndWindingSurviveScaleTurnAndMirror) {
    // Uneven scale is the hard case for normals: under {4, 1, 1} a slanted normal must lean away
    // from the stretched axis, not towards it. Mirroring reverses the vertex order, so the winding
    // has to be turned back.
    const Matrix4x4 placements[] = {
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 45), {4, 1, 1}),
        Matrix4x4::TRS({}, Quaternion::Euler(30, 60, 0), {0.2f, 3, 1}),
        Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 1}),  // mirrored
    };
    for (const Matrix4x4& m : placements) {
        MeshBuilder b;
        b.transform(m);
        b.box();
        b.faceted(true);
        b.sphere(8, 5);
        const MeshData mesh = b.build();
        EXPECT_EQ(trianglesFacingInwards(mesh), 0);
        // Outward: every normal points away from the placement's centre.
        const Vector3 centre{m(0, 3), m(1, 3), m(2, 3)};
        // This holds because the box and the sphere are both convex and centred on the placement's
        // origin; a shape built off centre could fail it with correct normals.
        for (const MeshVertex& v : mesh.vertices) {
            ASSERT_GT(Vector3::Dot(v.normal, v.position - centre), 0.0f);
        }
    }
}

TEST(MeshBuilder, ColoursCarryTheirTintWeight) {
    MeshBuilder b;
    // The second argument is the tint weight, which ends up in the top byte of the vertex colour:
    // 0 keeps the vertex's own colour, 255 takes the material's. The box comes first and the cone
    // last, so front() and back() sample one of each.
    b.color(Color::hex(0x4C8C2B), 0.0f);
    b.box();
    b.tinted();
    b.cone(4);
    const MeshData m = b.build();
    EXPECT_EQ(m.vertices.front().color >> 24, 0u) << "leaves keep their own green";
    EXPECT_EQ(m.vertices.back().color, 0xffffffffu) << "the rest takes the material's colour";
    const Color leaf = UnpackColor(m.vertices.front().color);
    EXPECT_NEAR(leaf.g, 0x8C / 255.0f, 1.0f / 255.0f);
}

}  // namespace
