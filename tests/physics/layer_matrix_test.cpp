/*
 * Checks the table that decides which pairs of layers may touch, first as built by default and
 * then after edits. Default pairs are asked in both orders and through the bit mask, because the
 * three answers must agree. The edits start from a table where everything collides, so a cleared
 * pair stands out.
 */
#include "engine/physics/layer_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "tests/support/log_capture.h"

namespace physics {
namespace {

TEST(LayerMatrix, EngineDefaults) {
    const LayerMatrix m;
    struct Case {
        int a, b;
        bool collides;
    };
    const Case cases[] = {
        {Layers::Default, Layers::Default, true},
        {Layers::Default, Layers::Food, true},
        {Layers::IgnoreRaycast, Layers::Food, true},
        {Layers::Food, Layers::Food, false},
        {Layers::Food, Layers::Ground, false},
        {Layers::Ground, Layers::Default, true},
        {Layers::IgnoreCollision, Layers::Default, false},
        {Layers::IgnoreCollision, Layers::IgnoreCollision, false},
        {Layers::IgnoreCollision, Layers::Food, false},
        {31, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.collides(c.a, c.b), c.collides) << c.a << " with " << c.b;
        EXPECT_EQ(m.collides(c.b, c.a), c.collides) << c.b << " with " << c.a;
        EXPECT_EQ(bool((m.mask(c.a) >> c.b) & 1u), c.collides);
    }
    EXPECT_EQ(m.mask(Layers::IgnoreCollision), 0u);
}

TEST(LayerMatrix, SetterIsSymmetricAndRejectsBadLayers) {
    LogCapture log;
    LayerMatrix m = LayerMatrix::everything();
    m.setCollides(11, 8, false);
    EXPECT_FALSE(m.collides(8, 11));
    // Clearing 11 with 8 must leave the other bits of layer 11 alone.
    EXPECT_TRUE(m.collides(11, 11));
    m.setCollides(11, 8, true);
    EXPECT_TRUE(m.collides(8, 11));

    const LayerMatrix before = m;
    m.setCollides(32, 0, false);
    m.setCollides(-1, 3, false);
    EXPECT_EQ(m, before);
    // Queries with a bad layer answer "no" silently: the two log lines counted below belong to the
    // two rejected setters.
    EXPECT_FALSE(m.collides(40, 0));
    EXPECT_EQ(m.mask(-3), 0u);
    log.stop();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("0 to 31"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace physics
