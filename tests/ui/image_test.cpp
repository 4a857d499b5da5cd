/*
 * Checks that an Image's fill amount starts full and is held to 0..1, even for the results of
 * dividing by zero.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "tests/support/headless_runner.h"

namespace {

TEST(Image, FillAmountStaysBetweenEmptyAndFull) {
    HeadlessRunner runner;
    Image* bar = GameObject::Create("LVL_Progressbar")->AddComponent<Image>();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    const struct {
        float set, shown;
    } cases[] = {
        {0.35f, 0.35f}, {-0.5f, 0.0f},
        {1.5f, 1.0f},   {std::numeric_limits<float>::infinity(), 1.0f},  // 12 / 0
        {NAN, 0.0f},                                                     // 0 / 0: an empty bar
    };
    for (const auto& c : cases) {
        // NAN compares false with both bounds, so an ordinary clamp could let it through.
        bar->setFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.shown) << c.set;
    }
}

}  // namespace
