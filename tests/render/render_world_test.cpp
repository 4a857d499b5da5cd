/*
 * Tests where the renderer gets its instances from: StaticInstances, which keeps them in square
 * cells and batches, and the providers of RenderWorld, which fill an InstanceSink on request. The
 * handle test follows add, remove, reuse and clear in one sequence, so each step relies on the
 * state left by the one before.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

Matrix4x4 at(float x, float z) {
    return Matrix4x4::Translate({x, 0, z});
}

TEST(StaticInstances, RemovalIsSwapAndPopAndStaleHandlesRemoveNothing) {
    StaticInstances world(8.0f);
    const InstanceHandle a = world.add("box", Color::red(), at(1, 1));
    const InstanceHandle b = world.add("box", Color::green(), at(2, 2));
    const InstanceHandle c = world.add("box", Color(0, 0, 1), at(3, 3));
    ASSERT_EQ(world.size(), 3u);
    ASSERT_EQ(world.cells().size(), 1u) << "all three share one 8 m cell";

    // The item for a sits first in the batch, so removing it forces the last item, c, to move and
    // its handle to be redirected.
    EXPECT_TRUE(world.remove(a));
    EXPECT_FALSE(world.remove(a)) << "twice removes nothing";
    EXPECT_FALSE(world.contains(a));
    EXPECT_TRUE(world.contains(b));
    EXPECT_TRUE(world.contains(c));
    // The last item moved into the hole; its handle still finds it.
    EXPECT_TRUE(world.setColor(c, Color::white()));
    const auto& items = world.cells()[0].batches[0].items;
    ASSERT_EQ(items.size(), 2u);
    // Compared as a set because swapping changes the order of the items.
    std::set<std::uint32_t> colours{items[0].color, items[1].color};
    EXPECT_EQ(colours, (std::set<std::uint32_t>{PackColor(Color::green()), PackColor(Color::white())}));

    // A freed slot is reused under a new generation: the old ticket stays dead.
    const InstanceHandle d = world.add("box", Color::red(), at(4, 4));
    // The index alone cannot tell a from d, as both name the same slot; the generation does.
    EXPECT_EQ(d.index, a.index);
    EXPECT_NE(d.generation, a.generation);
    EXPECT_FALSE(world.contains(a));

    world.clear();
    EXPECT_EQ(world.size(), 0u);
    // These three were alive until clear(), which has to make them stale as well.
    for (InstanceHandle h : {b, c, d}) {
        EXPECT_FALSE(world.contains(h));
        EXPECT_FALSE(world.remove(h));
    }
    // NaN belongs to no cell, so add() refuses it and returns a handle that tests false.
    EXPECT_FALSE(world.add("box", Color::red(), Matrix4x4::Translate({NAN, 0, 0})));
}

TEST(StaticInstances, CellsBucketByPositionAndGrowTheirBounds) {
    StaticInstances world(10.0f);
    world.add("box", Color::red(), at(5, 5));
    // Cell numbers are rounded down: -5 / 10 gives -1, while cutting off the fraction would give 0
    // and merge this box with the first.
    world.add("box", Color::red(), at(-5, 5));
    world.add("box", Color::red(), Matrix4x4::TRS({15, 0, 5}, Quaternion::identity(), {1, 6, 1}));
    ASSERT_EQ(world.cells().size(), 3u);
    for (const StaticInstances::Cell& c : world.cells()) {
        EXPECT_EQ(c.count, 1u);
        const Vector3 mid = c.bounds.center();
        EXPECT_EQ(static_cast<int>(std::floor(mid.x / 10.0f)), c.x);
        EXPECT_EQ(static_cast<int>(std::floor(mid.z / 10.0f)), c.z);
    }
    // The box is 6 high and centred on y = 0, so its top is at 3.
    EXPECT_NEAR(world.cells()[2].bounds.max.y, 3.0f, 1e-4f) << "a tall instance makes its cell tall";
    // Different meshes or shadow flags keep separate batches within a cell.
    world.add("cone", Color::red(), at(6, 6));
    world.add("box", Color::red(), at(7, 7), false);
    // Box with shadows, cone, and box without shadows make three.
    EXPECT_EQ(world.cells()[0].batches.size(), 3u);
}

TEST(RenderWorld, ProvidersAreCalledInOrderUntilRemoved) {
    RenderWorld::reset();
    std::vector<int> calls;
    const int first = RenderWorld::addInstanceProvider([&](InstanceSink& s) {
        calls.push_back(1);
        s.add("box", Color::red(), at(0, 0));
    });
    RenderWorld::addInstanceProvider([&](InstanceSink& s) {
        calls.push_back(2);
        s.add("unregistered_mesh_name", Color::red(), at(1, 0), false);
    });
    InstanceSink sink;
    RenderWorld::collectProvided(sink);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ASSERT_EQ(sink.items().size(), 2u);
    EXPECT_FALSE(sink.items()[1].castShadows);
    RenderWorld::removeInstanceProvider(first);
    sink.clear();
    RenderWorld::collectProvided(sink);
    EXPECT_EQ(sink.items().size(), 1u);
    // The providers hold references to this test's locals and must be gone before it returns.
    RenderWorld::reset();
}

}  // namespace
