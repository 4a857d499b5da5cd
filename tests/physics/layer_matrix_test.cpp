/*
 * Checks the table of which layers may touch: full by default, symmetric in its two arguments, and
 * unchanged by layer numbers out of range.
 */
#include "engine/physics/layer_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "tests/support/log_capture.h"

namespace physics {
namespace {

TEST(LayerMatrix, EveryPairTouchesUntilToldOtherwise) {
    const LayerMatrix m;
    EXPECT_EQ(m, LayerMatrix::everything());
    for (int a : {0, 2, 5, 8, 31}) {
        EXPECT_EQ(m.mask(a), 0xffffffffu) << a;
    }
}

TEST(LayerMatrix, SetterIsSymmetricAndRejectsBadLayers) {
    LogCapture log;
    LayerMatrix m = LayerMatrix::everything();
    m.setCollides(11, 8, false);
    EXPECT_FALSE(m.collides(8, 11));
    EXPECT_TRUE(m.collides(11, 11));
    m.setCollides(11, 8, true);
    EXPECT_TRUE(m.collides(8, 11));

    const LayerMatrix before = m;
    // Only the two setter calls are logged. The two queries with bad layers below answer false and
    // an empty mask without a line, hence the count of 2.
    m.setCollides(32, 0, false);
    m.setCollides(-1, 3, false);
    EXPECT_EQ(m, before);
    EXPECT_FALSE(m.collides(40, 0));
    EXPECT_EQ(m.mask(-3), 0u);
    log.stop();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("0 to 31"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace physics
