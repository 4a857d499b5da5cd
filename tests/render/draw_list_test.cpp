/*
 * Builds small scenes out of game objects, static instances and providers, lets one
 * DrawListBuilder turn them into a DrawList, and checks what is culled, how instances group into
 * batches and which detail each batch draws. A camera becomes a plain ViewSetup first, so no
 * window or GL context takes part. The world behind RenderWorld is global and outlives a test, so
 * the fixture resets it on both sides. Several tests build repeatedly into the same list and count
 * on each build replacing the earlier result.
 */
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/particle_system.h"
#include "engine/core/renderer.h"
#include "game/content/art/art.h"
#include "tests/support/headless_runner.h"
#include "tests/support/log_capture.h"

namespace {

class DrawListTest : public ::testing::Test {
protected:
    // Art is registered before a scene names a mesh, because an unregistered name would be drawn
    // as a box and the batch checks would compare the wrong mesh.
    void SetUp() override {
        content::RegisterArt();
        RenderWorld::reset();
    }
    // One test registers a provider that refers to a local counter, and that counter is gone when
    // this runs, so nothing may build a list between the end of a test body and this reset.
    void TearDown() override { RenderWorld::reset(); }

    Camera* camera(Vector3 position, Vector3 lookAt, float fov = 60.0f) {
        GameObject* g = GameObject::Create("Main Camera");
        g->setTag("MainCamera");
        auto* cam = g->AddComponent<Camera>();
        cam->fieldOfView = fov;
        g->transform()->setPosition(position);
        g->transform()->LookAt(lookAt);
        return cam;
    }

    // Takes a snapshot: the matrix, eye and mask are copied, so a test that moves the camera or
    // changes its far plane must call this again before the next build.
    static ViewSetup viewOf(const Camera& cam, float lodDistance = 30.0f) {
        ViewSetup v;
        // The world-to-camera matrix stands on the right because it applies first; swapping the
        // factors would project points before they are in camera space.
        v.viewProjection = cam.projectionMatrix(16.0f / 9.0f) * cam.worldToCameraMatrix();
        v.eye = cam.transform()->position();
        v.cullingMask = cam.cullingMask;
        v.lodDistance = lodDistance;
        return v;
    }

    // Returns the renderer, not the object, so a test can go on to change its shadow mode, or
    // reach the object for its layer and active state.
    MeshRenderer* part(const std::string& mesh, MaterialPtr material, Vector3 position) {
        GameObject* g = GameObject::Create(mesh);
        g->transform()->setPosition(position);
        g->AddComponent<MeshFilter>()->mesh = mesh;
        auto* r = g->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::move(material));
        return r;
    }

    // Declared first, so it is constructed before the builder and the list and destroyed after
    // them.
    HeadlessRunner runner;
    DrawListBuilder builder;
    DrawList list;
};

// A 200 m square field of crops, one every two metres.
void plantField() {
    StaticInstances& world = RenderWorld::staticInstances();
    // 100 by 100 stalks make 10,000, standing from (0, 0, 0) to (198, 0, 198); the tests below use
    // that total and that extent.
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            world.add("stalk", Color::hex(0xD9B35B), Matrix4x4::Translate({i * 2.0f, 0, j * 2.0f}));
        }
    }
}

TEST_F(DrawListTest, CullingKeepsOnlyTheCellsTheCameraSees) {
    plantField();
    // The target lies one metre off the vertical, since looking exactly along the up axis would
    // leave the camera's roll undefined.
    Camera* cam = camera({100, 250, 100}, {100, 0, 101});
    builder.build(viewOf(*cam), list);
    EXPECT_EQ(list.instanceCount(), 10000) << "from high above, the whole field is in view";
    EXPECT_EQ(list.culledInstances, 0);

    // Low over one corner, looking out of the field: a few cells only.
    cam->transform()->setPosition({-3, 4, -3});
    cam->transform()->LookAt({-20, 0, -20});
    builder.build(viewOf(*cam), list);
    EXPECT_LT(list.instanceCount(), 200);
    // An instance is either listed or counted as culled, so the two numbers must add up to the
    // whole field whatever the view.
    EXPECT_EQ(list.instanceCount() + list.culledInstances, 10000);
    EXPECT_LT(list.visibleCells, list.totalCells / 20);

    // Into the corner, seeing 60 m: more, but still a fraction.
    cam->transform()->LookAt({20, 0, 20});
    // Within 60 m along its diagonal, the corner of the field is a triangle of about 60 * 60 =
    // 3600 m2. At one stalk per 4 m2 that is some 900 stalks, so the limit of 2500 leaves room for
    // coarse culling.
    cam->farClipPlane = 60;
    builder.build(viewOf(*cam), list);
    EXPECT_GT(list.instanceCount(), 100);
    EXPECT_LT(list.instanceCount(), 10000 / 4);
}

TEST_F(DrawListTest, FarCellsDrawTheCheapMeshAndShadowsAlwaysDo) {
    plantField();
    Camera* cam = camera({-5, 3, -5}, {100, 0, 100});
    // The far corner is about 203 * 1.41 = 287 m from the eye, so 400 keeps the far plane from
    // cutting the field and leaves detail as the thing under test.
    cam->farClipPlane = 400;
    const MeshLibrary& lib = MeshLibrary::instance();
    const MeshLibrary::Id stalk = lib.find("stalk");
    builder.build(viewOf(*cam, 30.0f), list);
    int nearCount = 0, farCount = 0;
    // A batch owns no instances: first and count mark its range in list.instances, which the inner
    // loop walks.
    for (const DrawBatch& b : list.batches) {
        ASSERT_EQ(b.key.mesh, stalk);
        (b.key.lowDetail ? farCount : nearCount) += static_cast<int>(b.count);
        // Each piece by its own distance, not its cell's: the switch is a circle around the eye.
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            // The instance matrix is stored as three rows of four floats, so the translation is
            // the last element of each row: 3, 7 and 11.
            const float* r = list.instances[i].rows;
            const float d = Vector3::Distance({r[3], r[7], r[11]}, cam->transform()->position());
            ASSERT_EQ(b.key.lowDetail, d > 30.0f) << "a piece " << d << " m away";
        }
    }
    EXPECT_GT(nearCount, 0);
    EXPECT_GT(farCount, nearCount * 4) << "most of a field seen from its edge is far away";
    // The right side is the cost if all the pieces used the full mesh; staying below it shows that
    // the far ones are counted with their cheaper mesh.
    EXPECT_LT(list.triangles, nearCount * lib.entry(stalk).mesh.triangleCount() +
                                  farCount * lib.entry(stalk).mesh.triangleCount());

    ViewSetup shadow = viewOf(*cam, 30.0f);
    // Only this flag differs from the view above, so the stalks within 30 m, drawn in full there,
    // must now come out as low detail.
    shadow.shadowCasters = true;
    builder.build(shadow, list);
    for (const DrawBatch& b : list.batches) {
        EXPECT_TRUE(b.key.lowDetail);
    }
    // Kept as the baseline, because the next build overwrites the list.
    const int casting = list.instanceCount();
    shadow.maxDistance = 40.0f;
    builder.build(shadow, list);
    EXPECT_LT(list.instanceCount(), casting / 4) << "cells beyond the shadowed distance cast nothing";
    EXPECT_GT(list.instanceCount(), 0);
}

TEST_F(DrawListTest, DistantPiecesDrawTheCheapestMeshByTheirOwnDistanceButNeverIntoTheShadowMap) {
    plantField();
    Camera* cam = camera({-5, 3, -5}, {100, 0, 100});
    cam->farClipPlane = 400;
    const MeshLibrary::Entry& stalk = MeshLibrary::instance().entry(MeshLibrary::instance().find("stalk"));
    // A crop may come without a distant mesh, and then the checks on level 2 would have nothing to
    // measure.
    ASSERT_FALSE(stalk.distant.empty());
    ViewSetup view = viewOf(*cam, 30.0f);
    view.distantDistance = 60.0f;
    builder.build(view, list);
    int counts[3] = {};
    int triangles = 0;
    for (const DrawBatch& b : list.batches) {
        // A distant key also carries lowDetail, so distant has to be tested first. A piece 70 m
        // away has both flags and is level 2; one at 45 m has lowDetail alone and is level 1.
        const int level = b.key.distant ? 2 : b.key.lowDetail ? 1 : 0;
        ASSERT_TRUE(!b.key.distant || b.key.lowDetail);
        counts[level] += static_cast<int>(b.count);
        // Adds up the triangles of the mesh each key selects, so the builder's own total is
        // checked against the detail really chosen.
        triangles += MeshAtDetail(stalk, b.key).triangleCount() * static_cast<int>(b.count);
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            const float* r = list.instances[i].rows;
            const float d = Vector3::Distance({r[3], r[7], r[11]}, cam->transform()->position());
            ASSERT_EQ(level, d > 60.0f ? 2 : d > 30.0f ? 1 : 0) << "a piece " << d << " m away";
        }
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], counts[1]) << "most of a field seen from its edge lies beyond 60 m";
    EXPECT_EQ(list.triangles, triangles);

    // distantDistance is still 60 here, so the caster flag alone has to keep the distant mesh out.
    view.shadowCasters = true;
    builder.build(view, list);
    for (const DrawBatch& b : list.batches) {
        EXPECT_FALSE(b.key.distant) << "shadows keep the far mesh's outline";
    }
}

TEST_F(DrawListTest, RenderersBatchByMeshWithColoursPerInstance) {
    Camera* cam = camera({0, 5, -12}, {0, 0, 0});
    // Red and blue are separate materials, yet their boxes must share a batch, since the colour
    // travels with the instance. Glass has an alpha of 0.5, which puts it in a transparent batch
    // of its own.
    auto red = std::make_shared<Material>("red", Color::red());
    auto blue = std::make_shared<Material>("blue", Color(0, 0, 1));
    auto glass = std::make_shared<Material>("glass", Color(0.6f, 0.8f, 1.0f, 0.5f));
    part("box", red, {-2, 0, 0});
    part("box", blue, {0, 0, 0});
    part("box", red, {2, 0, 0});
    part("box", glass, {0, 2, 0});
    // The next three parts must each stay out of the camera's list for a different reason: an
    // inactive object, a shadows-only renderer and a layer the camera masks out.
    MeshRenderer* hidden = part("box", red, {0, 0, 2});
    hidden->gameObject()->SetActive(false);
    MeshRenderer* shadowOnly = part("cylinder", red, {1, 0, 1});
    shadowOnly->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    MeshRenderer* masked = part("cone", red, {-1, 0, 1});
    masked->gameObject()->setLayer(9);
    // Clears bit 9 and leaves the other layers visible.
    cam->cullingMask = ~(1u << 9);

    builder.build(viewOf(*cam), list);
    ASSERT_EQ(list.batches.size(), 2u) << "opaque boxes in one batch, the glass one after";
    EXPECT_FALSE(list.batches[0].key.transparent);
    EXPECT_EQ(list.batches[0].count, 3u);
    EXPECT_TRUE(list.batches[1].key.transparent);
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 0; i < 3; ++i) {
        colours.push_back(list.instances[list.batches[0].first + i].color);
    }
    // Counted rather than compared in sequence, so the test does not depend on the order of
    // instances within a batch.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), PackColor(Color::red())), 2);

    ViewSetup casters = viewOf(*cam);
    casters.shadowCasters = true;
    builder.build(casters, list);
    int cylinders = 0, transparent = 0;
    for (const DrawBatch& b : list.batches) {
        cylinders += b.key.mesh == MeshLibrary::instance().find("cylinder") ? 1 : 0;
        transparent += b.key.transparent ? 1 : 0;
    }
    EXPECT_EQ(cylinders, 1) << "a shadows-only renderer still casts";
    EXPECT_EQ(transparent, 0);
}

TEST_F(DrawListTest, WorldMatricesComposeTheParentChain) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setLocalEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->transform());
    // The parent's scale of 2 applies to this offset as well, so the child ends up 2 units from
    // the parent, not 1.
    child->transform()->setLocalPosition({0, 0, 1});
    child->transform()->setLocalScale({1, 3, 1});
    const Matrix4x4 m = WorldMatrix(*child->transform());
    EXPECT_TRUE(Vector3::Approximately(m.MultiplyPoint3x4({}), child->transform()->position()));
    // The origin alone would not reveal a wrong scale. One unit up in the child is 3 * 2 = 6 units
    // up in the world, as the parent's turn about y leaves that axis alone.
    EXPECT_TRUE(
        Vector3::Approximately(m.MultiplyPoint3x4({0, 1, 0}), child->transform()->TransformPoint({0, 1, 0})));
}

TEST_F(DrawListTest, ProvidedInstancesAndParticlesJoinTheFrame) {
    Camera* cam = camera({0, 3, -10}, {0, 0, 0});
    int frames = 0;
    RenderWorld::addInstanceProvider([&](InstanceSink& s) {
        ++frames;
        s.add("sphere", Color::green(), Matrix4x4::Translate({0, 0, 0}));
        s.add("sphere", Color::green(), Matrix4x4::Translate({0, 0, -50}));  // behind the camera
    });
    GameObject* fx = GameObject::Create("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    // With no automatic play, no speed and no shape, the five emitted particles are the only ones
    // and stay at the origin, in view.
    ps->main.playOnAwake = false;
    ps->main.startColor = Color(1, 0.5f, 0);
    ps->main.startSpeed = 0.0f;
    ps->shape.enabled = false;
    ps->Emit(5);
    builder.build(viewOf(*cam), list);
    // A provider is asked once per build, not once per instance it adds.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(list.instanceCount(), 1);
    EXPECT_EQ(list.culledInstances, 1);
    ASSERT_EQ(list.particles.size(), 5u);
    EXPECT_EQ(list.particles[0].color, PackColor(Color(1, 0.5f, 0)));

    // In mesh mode the same five particles leave the particle list and become cones beside the one
    // visible sphere.
    auto* renderer = fx->AddComponent<ParticleSystemRenderer>();
    renderer->renderMode = ParticleSystemRenderMode::Mesh;
    renderer->mesh = "cone";
    builder.build(viewOf(*cam), list);
    EXPECT_TRUE(list.particles.empty());
    EXPECT_EQ(list.instanceCount(), 1 + 5) << "mesh particles are lit instances";
}

TEST_F(DrawListTest, AnUnknownMeshDrawsAsABoxWithOneWarning) {
    Camera* cam = camera({0, 3, -10}, {0, 0, 0});
    part("no_such_mesh_here", std::make_shared<Material>(), {0, 0, 0});
    LogCapture log;
    builder.build(viewOf(*cam), list);
    // The second build stands for the next frame: the warning comes once, not again with each
    // frame.
    builder.build(viewOf(*cam), list);
    log.stop();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].key.mesh, MeshLibrary::instance().find("box"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no_such_mesh_here"), std::string::npos);
}

}  // namespace
